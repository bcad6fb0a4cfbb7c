// The album viewer opened by the client's album loading against the local service: the first set
// of rows, ticking, paging and Show All, the owner's next album, the menus, a one-photo album,
// service markup shown as text in the grid, the titles, the tool tips and the preview, and a viewer
// closed while its rows are still going onto the page.
#include "viewer_fixture.h"
#include "shell_support.h"

#include "base/browsingstate.h"
#include "base/roles/usermessagebox.h"
#include "store/connection.h"
#include "viewer/albumviewerwindows.h"
#include "viewer/frmwebslideshow.h"
#include "web/pagebridge.h"
#include "web/pageprint.h"
#include "web/programpage.h"
#include "web/programview.h"
#include "web/webprofile.h"
#include "zqbutton.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QWebEngineView>

#include <memory>

namespace {

// Album ids of the catalogue by their photo count, most photos first.
struct AlbumPick
{
    QString id;
    QString owner;
    int photos = 0;
};
QList<AlbumPick> albumsByCount()
{
    QList<AlbumPick> out;
    QSqlQuery query(AppDatabase());
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT AlbumID, AlbumOwner, AlbumPhoto_Count FROM tblAlbums"
                                          " ORDER BY AlbumPhoto_Count DESC, AlbumID")));
    while (query.next())
        out.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
    return out;
}

class ViewerWindowTest : public ViewerFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_service = new testenv::Service({QStringLiteral("--hostile"), QStringLiteral("markup")});
    }

    void SetUp() override
    {
        ViewerFixture::SetUp();
        if (HasFatalFailure())
            return;
        QFile::copy(QStringLiteral(KIVRA_SHARE_DIR "/DizeZora.css"),
                    sync->state.ResourcesFolder + QStringLiteral("DizeZora.css"));
    }

    QWebEngineView *view() const { return host->viewer()->view(); }
    QString label(const char *name) const
    {
        return host->viewer()->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    bool enabled(const char *name) const
    {
        return host->viewer()->findChild<QWidget *>(QString::fromLatin1(name))->isEnabled();
    }
    int pageInt(const QString &script) const { return evaluate(view(), script).toInt(); }
    // Clicks an element of the page as the user would (its onclick runs, then the bridge's) and
    // waits until the program has the click. `element` is a script expression.
    void clickElement(const QString &element)
    {
        QSignalSpy reported(ProgramPageOf(view())->bridge(), &PageBridge::clicked);
        ASSERT_TRUE(evaluate(view(), QStringLiteral("(function(){var e=%1; if(!e) return false;"
                                                    " setTimeout(function(){e.click();}, 0); return true;})()")
                                         .arg(element))
                        .toBool())
            << element.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }));
    }
    void clickInPage(const QString &selector)
    {
        clickElement(QStringLiteral("document.querySelector(\"%1\")").arg(selector));
    }
};

TEST_F(ViewerWindowTest, OpensTicksPagesAndShowsAll)
{
    const AlbumPick big = albumsByCount().value(0);
    ASSERT_GT(big.photos, 140);
    frmWebSlideShow *viewer = open(big.id);
    ASSERT_TRUE(viewer);
    const int total = int(viewer->PhotoTable().size());
    ASSERT_EQ(total, big.photos);

    EXPECT_EQ(label("lblTitle"), QStringLiteral("Photos - (%1)").arg(total));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Photos - (%1)").arg(total));
    EXPECT_EQ(label("lblPhotoCount"), QStringLiteral("Showing Photos: 70 of %1").arg(total));
    EXPECT_EQ(viewer->ShownPhotoTable().size(), 70);
    // Ten rows of fourteen cells, then the Show Next row and the date row.
    EXPECT_EQ(pageInt(QStringLiteral("document.querySelectorAll('#MainTableCont tr').length")), 12);
    EXPECT_EQ(pageInt(QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumCheck input').length")), 70);
    EXPECT_TRUE(evaluate(view(), QStringLiteral("document.getElementById('ShowNext').innerHTML"))
                    .toString()
                    .contains(QStringLiteral("'next9'")));
    EXPECT_TRUE(evaluate(view(), QStringLiteral("document.getElementById('DateTime_1').textContent"))
                    .toString()
                    .contains(QStringLiteral("Added on ")));
    EXPECT_TRUE(enabled("lblShowNext"));
    EXPECT_TRUE(enabled("lblShowAll"));
    EXPECT_FALSE(enabled("btnNext"));
    EXPECT_FALSE(enabled("btnPrev"));
    // The grid shows the service's thumbnail addresses and no access token.
    const QString html = evaluate(view(), QStringLiteral("document.documentElement.outerHTML")).toString();
    EXPECT_FALSE(html.contains(s_service->token()));
    EXPECT_TRUE(html.contains(viewer->PhotoTable().at(0).src.toHtmlEscaped()));

    // Ticking a box selects its photo; unticking it clears it.
    clickInPage(QStringLiteral("#checkbox_3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->PhotoTable().at(3).selected; }));
    clickInPage(QStringLiteral("#checkbox_4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->PhotoTable().at(4).selected; }));
    clickInPage(QStringLiteral("#checkbox_4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->PhotoTable().at(4).selected == false; }));
    QMenu *menu = viewer->openActionMenu(ViewerMenu::Share);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral(" Selected..."));
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());
    EXPECT_TRUE(menu->actions().at(1)->isEnabled()); // This Page: not every photo is shown
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral(" All %1...").arg(total));
    menu->hide();
    triggerMenuItem(menu, QStringLiteral(" Selected..."));
    EXPECT_EQ(messageBox.shown.value(0), QStringLiteral("Creating an HTML page is not available yet."));

    // The page's Show Next adds the next ten rows before the Show Next row.
    clickInPage(QStringLiteral("#ShowNext span"));
    // The rows go onto the page without holding the window: a busy machine's renderer may take a while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->ShownPhotoTable().size() == 140 && !viewer->busy(); }, 60000));
    EXPECT_EQ(label("lblPhotoCount"), QStringLiteral("Showing Photos: 140 of %1").arg(total));
    EXPECT_EQ(pageInt(QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumCheck input').length")), 140);
    EXPECT_EQ(evaluate(view(), QStringLiteral("document.querySelector('#MainTableCont tr:nth-last-child(2) td').id"))
                  .toString(),
              QStringLiteral("ShowNext"));
    EXPECT_TRUE(evaluate(view(), QStringLiteral("document.getElementById('ShowNext').innerHTML"))
                    .toString()
                    .contains(QStringLiteral("'next19'")));
    EXPECT_TRUE(evaluate(view(), QStringLiteral("document.getElementById('checkbox_3').checked")).toBool());
    shelltest::screenshot(viewer, QStringLiteral("viewer_grid"));

    // Show All rebuilds from the first set and loads the rest; the ticked photo stays ticked.
    viewer->showAll();
    const auto allShown = [&] { return int(viewer->ShownPhotoTable().size()) == total && !viewer->busy(); };
    ASSERT_TRUE(QTest::qWaitFor(allShown, 60000));
    EXPECT_EQ(label("lblPhotoCount"), QStringLiteral("Showing Photos: %1 of %1").arg(total));
    EXPECT_EQ(pageInt(QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumCheck input').length")), total);
    EXPECT_TRUE(evaluate(view(), QStringLiteral("document.getElementById('ShowNext').innerHTML")).toString().isEmpty());
    EXPECT_FALSE(enabled("lblShowNext"));
    EXPECT_FALSE(enabled("lblShowAll"));
    EXPECT_TRUE(evaluate(view(), QStringLiteral("document.getElementById('checkbox_3').checked")).toBool());

    // Select All ticks every box and selects every photo; unticking one clears Select All.
    auto *saveAll = viewer->findChild<QCheckBox *>(QStringLiteral("chkSaveAll"));
    saveAll->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(viewer->PhotoTable().begin(), viewer->PhotoTable().end(),
                           [](const PhotoTableRow &row) { return row.selected; });
    }));
    EXPECT_EQ(pageInt(QStringLiteral("document.querySelectorAll('input[id^=checkbox_]:checked').length")), total);
    clickInPage(QStringLiteral("#checkbox_0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saveAll->isChecked(); }));
    EXPECT_FALSE(viewer->PhotoTable().at(0).selected);
    clickInPage(QStringLiteral("#checkbox_0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saveAll->isChecked(); }));
}

TEST_F(ViewerWindowTest, MovesToTheOwnersNextAlbum)
{
    // An owner with at least three albums with photos: open the newest but one.
    QSqlQuery query(AppDatabase());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT AlbumOwner FROM tblAlbums GROUP BY AlbumOwner HAVING COUNT(*) >= 3"
                                          " AND MIN(AlbumPhoto_Count) > 0 LIMIT 1")));
    ASSERT_TRUE(query.next());
    const QString owner = query.value(0).toString();
    QStringList ids;
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumOwner = '%1'"
                                          " ORDER BY Albummodified DESC, AlbumID")
                               .arg(owner)));
    while (query.next())
        ids << query.value(0).toString();

    frmWebSlideShow *first = open(ids.at(0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(enabled("btnPrevAlbum"));
    EXPECT_TRUE(enabled("btnNextAlbum"));
    EXPECT_EQ(first->nextAlbum(), ids.at(1));
    QPointer<frmWebSlideShow> old(first);
    first->goToAlbum(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return host->viewer() && host->viewer()->AlbumID() == ids.at(1) && host->viewer()->gridReady()
                   && sync->browsing.AlbumViewerReady;
        },
        60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }));
    EXPECT_FALSE(sync->browsing.AlbumSwitchPending);
    EXPECT_TRUE(enabled("btnPrevAlbum"));
    EXPECT_EQ(host->viewer()->previousAlbum(), ids.at(0));
    EXPECT_EQ(host->viewer()->nextAlbum(), ids.value(2));
    // The tool tips name the owner.
    const QString ownerName = sync->client->GetFBAccountName(owner, false);
    EXPECT_EQ(host->viewer()->findChild<zqButton *>(QStringLiteral("btnNextAlbum"))->ToolTip(),
              QStringLiteral("Show Next Album by ") + ownerName);
}

// The printout of the grid: the album's title on the first page, no tick boxes, no paging link.
TEST_F(ViewerWindowTest, PrintoutHasTheTitleAndNoTickBoxes)
{
    const AlbumPick big = albumsByCount().value(0);
    frmWebSlideShow *viewer = open(big.id);
    ASSERT_TRUE(viewer);
    const QString title = viewer->BuildAlbumTitle(false);
    ASSERT_FALSE(title.isEmpty());
    // On screen the title stays out of the way.
    EXPECT_EQ(
        evaluate(view(), QStringLiteral("getComputedStyle(document.getElementById('PrintTitle')).display")).toString(),
        QStringLiteral("none"));

    const Result<QByteArray> laidOut = PagePrint::pageAsPdf(
        view()->page(), QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    const QByteArray pdf = laidOut.valueOr({});
    ASSERT_FALSE(pdf.isEmpty()) << laidOut.error().toStdString();
    QBuffer bytes;
    bytes.setData(pdf);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    QPdfDocument document;
    document.load(&bytes);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return document.status() == QPdfDocument::Status::Ready || document.status() == QPdfDocument::Status::Error;
        },
        10000));
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    const QString firstPage = document.getAllText(0).text().simplified();
    EXPECT_TRUE(firstPage.startsWith(title.simplified().left(30))) << firstPage.left(200).toStdString();
    if (const QString folder = qEnvironmentVariable("KIVRA_SCREENSHOTS"); !folder.isEmpty()) {
        const QSizeF points = document.pagePointSize(0);
        document.render(0, (points * 1.5).toSize()).save(folder + QStringLiteral("/viewer_printout.png"));
    }

    // The shipped style sheet's print rules, read where the page may read them, hide every tick box
    // and the paging link of the grid.
    QFile css(QStringLiteral(KIVRA_SHARE_DIR "/DizeZora.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    const QVariantList hidden =
        evaluate(
            view(),
            QStringLiteral(
                "(function(css){var s=document.createElement('style'); s.textContent=css; document.head.appendChild(s);"
                " var rules=[]; for (var r of s.sheet.cssRules) if (r.media && r.media.mediaText.indexOf('print')>=0)"
                " for (var x of r.cssRules) rules.push(x); s.remove();"
                " var gone=e=>rules.some(x=>e.matches(x.selectorText)&&x.style.display==='none');"
                " var boxes=Array.from(document.querySelectorAll('input[type=checkbox]'));"
                " return [boxes.length, boxes.filter(gone).length, gone(document.getElementById('ShowNext')),"
                " gone(document.getElementById('PrintTitle'))];})(%1)")
                .arg(QString::fromUtf8(
                         QJsonDocument(QJsonArray{QString::fromUtf8(css.readAll())}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1)))
            .toList();
    ASSERT_EQ(hidden.size(), 4);
    EXPECT_GT(hidden.at(0).toInt(), 0);
    EXPECT_EQ(hidden.at(1).toInt(), hidden.at(0).toInt());
    EXPECT_TRUE(hidden.at(2).toBool());
    EXPECT_FALSE(hidden.at(3).toBool());
}

TEST_F(ViewerWindowTest, OnePhotoAlbum)
{
    const QList<AlbumPick> albums = albumsByCount();
    const auto one = std::find_if(albums.begin(), albums.end(), [](const AlbumPick &a) { return a.photos == 1; });
    ASSERT_NE(one, albums.end()) << "the data set has an album of one photo";
    frmWebSlideShow *viewer = open(one->id);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(label("lblPhotoCount"), QStringLiteral("Showing Photos: 1 of 1"));
    EXPECT_FALSE(enabled("lblShowNext"));
    EXPECT_FALSE(enabled("lblShowAll"));
    EXPECT_FALSE(evaluate(view(), QStringLiteral("!!document.getElementById('ShowNext')")).toBool());
    EXPECT_EQ(pageInt(QStringLiteral("document.querySelectorAll('#MainTableCont tr').length")), 2);
    EXPECT_EQ(pageInt(QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumPhoto').length")), 7);
    QMenu *menu = viewer->openActionMenu(ViewerMenu::Download);
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral(" This One..."));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    EXPECT_FALSE(menu->actions().at(1)->isEnabled());
    menu->hide();
    // The preview opened from the grid: its steps go nowhere with one photo.
    clickInPage(QStringLiteral("#MainTableCont td.AlbumPhoto img"));
    auto *preview = dynamic_cast<StandInImagePreview *>(viewer->preview());
    ASSERT_TRUE(preview);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->isVisible(); }));
    EXPECT_FALSE(preview->findChild<QWidget *>(QStringLiteral("btnNext"))->isEnabled());
    EXPECT_FALSE(preview->findChild<QWidget *>(QStringLiteral("btnPrev"))->isEnabled());
    EXPECT_EQ(preview->imageUrl(), viewer->PhotoTable().at(0).src_big);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->pictureShown(); }, 20000));
}

TEST_F(ViewerWindowTest, ServiceMarkupStaysText)
{
    // The hostile album is the newest of all.
    QSqlQuery query(AppDatabase());
    ASSERT_TRUE(
        query.exec(QStringLiteral("SELECT AlbumID, AlbumName FROM tblAlbums ORDER BY Albummodified DESC LIMIT 1")));
    ASSERT_TRUE(query.next());
    const QString albumId = query.value(0).toString();
    const QString albumName = query.value(1).toString();
    ASSERT_TRUE(albumName.contains(QStringLiteral("<script>")));

    // An owner name with markup as well, as an opener may pass one.
    const QString hostileOwner = QStringLiteral("<b>Eve</b><img src=x onerror=\"document.title='owned'\">");
    sync->client->LoadAlbum(albumId, QString(), hostileOwner);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host->viewer() && host->viewer()->gridReady() && sync->browsing.AlbumViewerReady; }, 60000));
    frmWebSlideShow *viewer = host->viewer();
    const auto hostile =
        std::find_if(viewer->PhotoTable().begin(), viewer->PhotoTable().end(),
                     [](const PhotoTableRow &row) { return row.caption.contains(QStringLiteral("<script>")); });
    ASSERT_NE(hostile, viewer->PhotoTable().end());
    const int index = int(hostile - viewer->PhotoTable().begin());

    // No element of the service's markup exists in the page and no script of it ran.
    EXPECT_EQ(pageInt(QStringLiteral(
                  "document.querySelectorAll('#MainTableCont script, #MainTableCont b, img[onerror]').length")),
              0);
    EXPECT_NE(evaluate(view(), QStringLiteral("document.title")).toString(), QStringLiteral("owned"));
    // Titles and tool tips show it as written.
    EXPECT_EQ(viewer->BuildAlbumTitle(), hostileOwner + QStringLiteral("'s Photos - ") + albumName);
    EXPECT_EQ(viewer->findChild<QLabel *>(QStringLiteral("lblTitle"))->textFormat(), Qt::PlainText);
    // The balloon draws its text as text (no markup is interpreted there).
    EXPECT_EQ(viewer->findChild<zqButton *>(QStringLiteral("btnPrevAlbum"))->ToolTip(),
              QStringLiteral("Show Previous Album by ") + hostileOwner);

    // The photo opens in the preview with its caption and title exactly as stored.
    clickElement(QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumPhoto img')[%1]").arg(index));
    auto *preview = dynamic_cast<StandInImagePreview *>(viewer->preview());
    ASSERT_TRUE(preview);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->isVisible(); }));
    EXPECT_EQ(viewer->currentPhoto(), index);
    EXPECT_EQ(preview->captionText(), hostile->caption);
    shelltest::screenshot(viewer, QStringLiteral("viewer_hostile"));
    shelltest::screenshot(preview, QStringLiteral("viewer_hostile_preview"));
    EXPECT_EQ(preview->titleText(), hostileOwner + QStringLiteral("'s Photos - ") + albumName);
    // Stepping on from the preview wraps at the end and keeps texts as stored.
    viewer->ShowNextInImagePreview();
    EXPECT_EQ(viewer->currentPhoto(), (index + 1) % int(viewer->PhotoTable().size()));
    EXPECT_EQ(preview->captionText(), viewer->PhotoTable().at(viewer->currentPhoto()).caption);
}

TEST_F(ViewerWindowTest, ClosingWhileRowsGoOntoThePage)
{
    const AlbumPick big = albumsByCount().value(0);
    frmWebSlideShow *viewer = open(big.id);
    ASSERT_TRUE(viewer);
    QPointer<frmWebSlideShow> watched(viewer);
    // The close comes while Show All waits on the page.
    int closes = 0;
    QTimer::singleShot(5, viewer, [&] {
        ++closes;
        host->closeViewer();
    });
    viewer->showAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closes == 1; }));
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    EXPECT_EQ(host->viewer(), nullptr);
    EXPECT_TRUE(sync->browsing.AlbumViewerReady);
    // A later album opens as usual.
    EXPECT_TRUE(open(big.id));
}

} // namespace
