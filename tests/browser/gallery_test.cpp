// The album gallery in the real main window against the local service: the first page, Show Next
// and Show All through albums whose modification times tie across the page boundaries, the owner
// filter through the search box, the page commands and the menus, the blank pages, and service
// text with markup shown as text.
#include "browser_fixture.h"
#include "shell_support.h"

#include "base/roles/albumviewerhost.h"
#include "base/texthelpers.h"
#include "browser/friendsearchbar.h"
#include "browser/gallerylisting.h"
#include "client/fql.h"
#include "pages/gallerypage.h"
#include "store/connection.h"
#include "store/options.h"
#include "web/pagebridge.h"
#include "web/programpage.h"
#include "web/programview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QWebEngineView>

#include <memory>

namespace {

class RecordingViewer final : public AlbumViewerHost
{
public:
    void closeViewer() override { log << QStringLiteral("close"); }
    void prepareViewer(const AlbumViewerInput &input) override { log << QStringLiteral("prepare:") + input.AlbumID; }
    void setViewerDetails(const QString &, clsFacebook *) override { log << QStringLiteral("details"); }
    void showViewer() override { log << QStringLiteral("show"); }
    void warmUpViewer() override {}
    void releaseWarmViewer() override {}
    QStringList log;
};

// Runs `script` in the page's own world and gives its result (invalid on time-out).
QVariant evaluate(QWebEngineView *view, const QString &script)
{
    // The answer may come after a time-out: it reaches only shared state.
    auto answer = std::make_shared<std::pair<bool, QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant &value) { *answer = {true, value}; });
    // Generous: under load the page may take seconds to answer while its pictures arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer->first; }, 30000)) << script.toStdString();
    return answer->second;
}

// The album ids of the page's cells in order, read back from their commands.
QStringList cellIds(QWebEngineView *view)
{
    return evaluate(view,
                    QStringLiteral("Array.from(document.querySelectorAll('#MainTableCont td.AlbumPhoto > table a'))"
                                   ".map(a => a.getAttribute('onclick').match(/value='albu(.*)'$/)[1])"))
        .toStringList();
}

// The ids of albums with photos in gallery order, and their times.
struct Catalogue
{
    QStringList ids;
    QList<qint64> times;
};
Catalogue catalogueOrder(const QString &owner = QString())
{
    Catalogue out;
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("SELECT AlbumID, Albummodified FROM tblAlbums WHERE AlbumPhoto_Count > 0"
                                 " AND (? = '' OR AlbumOwner = ?) ORDER BY Albummodified DESC, AlbumID"));
    query.addBindValue(owner.isNull() ? QStringLiteral("") : owner);
    query.addBindValue(owner.isNull() ? QStringLiteral("") : owner);
    EXPECT_TRUE(query.exec());
    while (query.next()) {
        out.ids << query.value(0).toString();
        out.times << query.value(1).toLongLong();
    }
    return out;
}

template <int Kind>
class GallerySuite : public ::testing::Test
{
protected:
    static QStringList serviceArguments()
    {
        // Enough albums for Show All to leave rows for the page to parse later.
        if (Kind == 0)
            return {QStringLiteral("--tied-modified"), QStringLiteral("45"), QStringLiteral("--albums"),
                    QStringLiteral("1200")};
        return {QStringLiteral("--hostile"), QStringLiteral("markup"),   QStringLiteral("--hostile"),
                QStringLiteral("long-name"), QStringLiteral("--albums"), QStringLiteral("12")};
    }
    static void SetUpTestSuite() { s_service = new testenv::Service(serviceArguments()); }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
        f = std::make_unique<MainWindowFixture>(*s_service, true, &viewer);
        f->sync.state.requestTransferTimeoutMs = 10000;
    }
    void TearDown() override { f.reset(); }

    // The catalogue of the service, stored by the client's own update, then the window shown
    // without questions.
    void showWithCatalogue()
    {
        f->sync.client->GetAlbums();
        ASSERT_TRUE(f->sync.waitForEvents(1, 60000));
        ASSERT_EQ(f->sync.events.value(0), QStringLiteral("Completed"));
        ASSERT_TRUE(SetStartupBool(false));
        ASSERT_TRUE(f->showActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f->albums()->listingRuns(); }, 30000));
    }
    QWebEngineView *view() const { return f->albums()->view(); }
    QString label(const char *name) const { return f->child<QLabel>(QString::fromLatin1(name))->text(); }
    bool enabled(const char *name) const { return f->child<QWidget>(QString::fromLatin1(name))->isEnabled(); }
    QString showOlderDisplay() const
    {
        return evaluate(view(), QStringLiteral("getComputedStyle(document.getElementById('ShowOlder')).display"))
            .toString();
    }
    // Clicks an element of the page as the user would (its onclick runs, then the bridge's) and
    // waits until the program has the click, or with `dropped` until the page has dropped it. The
    // click happens after the script's answer, so what it starts never runs inside that wait.
    void clickInPage(const QString &selector, bool dropped = false)
    {
        QSignalSpy reported(ProgramPageOf(view())->bridge(), &PageBridge::clicked);
        ASSERT_TRUE(
            evaluate(view(),
                     QStringLiteral("(function(){var e=document.querySelector(%1); if(!e) return false;"
                                    " window.clicksDone = window.clicksDone || 0;"
                                    " setTimeout(function(){e.click(); ++window.clicksDone;}, 0); return true;})()")
                         .arg(QStringLiteral("'") + selector + QStringLiteral("'")))
                .toBool())
            << selector.toStdString();
        ++m_clicks;
        if (dropped)
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return evaluate(view(), QStringLiteral("window.clicksDone")).toInt() >= m_clicks; }, 30000));
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 30000));
    }
    QString hidden1() const
    {
        return evaluate(view(), QStringLiteral("document.getElementById('Hidden1').value")).toString();
    }

    static inline testenv::Service *s_service = nullptr;
    int m_clicks = 0;
    RecordingViewer viewer;
    std::unique_ptr<MainWindowFixture> f;
};

using GalleryTest = GallerySuite<0>;
using HostileGalleryTest = GallerySuite<1>;

TEST_F(GalleryTest, PagesNewestFirstThroughTiedTimesWithShowNextAndShowAll)
{
    showWithCatalogue();
    const Catalogue order = catalogueOrder();
    ASSERT_GT(order.ids.size(), 100);
    // The data set ties the times across the first page boundary: a "strictly older" page skips.
    ASSERT_EQ(order.times.at(49), order.times.at(50));

    EXPECT_EQ(cellIds(view()), order.ids.mid(0, 50));
    EXPECT_EQ(label("lblAlbumCount"), QStringLiteral("Showing Albums: 50"));
    EXPECT_TRUE(enabled("lblShowNext"));
    EXPECT_EQ(showOlderDisplay(), QStringLiteral("block"));
    EXPECT_FALSE(f->albums()->GalleryEmpty());
    // Eight rows: seven full ones and the 50th album alone in "Row_7".
    EXPECT_EQ(evaluate(view(), QStringLiteral("document.getElementById('Row_7').cells.length")).toInt(), 1);
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_first_page"));

    // Show Next from the page's own link: the 51st album goes into Row_7 as its second cell.
    clickInPage(QStringLiteral("#ShowOlder"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f->albums()->listing()->shownCount() == 100 && !f->albums()->listingRuns(); }, 30000));
    EXPECT_EQ(cellIds(view()), order.ids.mid(0, 100));
    EXPECT_EQ(evaluate(view(), QStringLiteral("document.getElementById('Row_7').cells.length")).toInt(), 7);
    EXPECT_EQ(label("lblAlbumCount"), QStringLiteral("Showing Albums: 100"));
    EXPECT_EQ(hidden1(), QString());

    // Show All asks first; No leaves the page as it is.
    MessageBox::setNextAnswer(MsgResult::No);
    f->albums()->showAll();
    EXPECT_EQ(f->albums()->listing()->shownCount(), 100);
    MessageBox::setNextAnswer(MsgResult::Yes);
    f->albums()->showAll();
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("This activity may take a time. Continue?"));
    // Rows far from the view come in while the page is idle: in the end every album is there, in order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellIds(view()) == order.ids; }, 30000));
    EXPECT_EQ(label("lblAlbumCount"), QStringLiteral("Showing Albums: %1").arg(order.ids.size()));
    EXPECT_FALSE(enabled("lblShowNext"));
    EXPECT_EQ(showOlderDisplay(), QStringLiteral("none"));
    // The last row is closed by one padding cell spanning the missing columns.
    const QVariantList lastRow =
        evaluate(view(),
                 QStringLiteral(
                     "(function(){var t=document.getElementById('MainTableCont'); var r=t.rows[t.rows.length-1];"
                     " var span=0; for (var c of r.cells) span += c.colSpan; return [r.id, r.cells.length, span];})()"))
            .toList();
    const int total = int(order.ids.size());
    EXPECT_EQ(lastRow.value(0).toString(), QStringLiteral("Row_%1").arg((total - 1) / 7));
    EXPECT_EQ(lastRow.value(2).toInt(), 7);
    EXPECT_EQ(lastRow.value(1).toInt(), total % 7 == 0 ? 7 : total % 7 + 1);
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_show_all"));
}

TEST_F(GalleryTest, TheSearchBoxFiltersByOwnerAndClearingShowsEverybody)
{
    showWithCatalogue();
    QSqlQuery top(AppDatabase());
    // The owner with the most albums among those whose names QTest can type (ASCII).
    ASSERT_TRUE(top.exec(QStringLiteral("SELECT AlbumOwner, strFullName, count(*) FROM tblAlbums JOIN tblFacebook"
                                        " ON strFaceBookID = AlbumOwner WHERE AlbumPhoto_Count > 0"
                                        " AND strFullName NOT GLOB '*[^ -~]*'"
                                        " GROUP BY AlbumOwner ORDER BY count(*) DESC LIMIT 1")));
    ASSERT_TRUE(top.next());
    const QString owner = top.value(0).toString();
    const QString name = top.value(1).toString();

    QLineEdit *box = f->window->search()->searchText();
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 30000));
    QTest::keyClicks(box, name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->window->search()->hasSelectedRow(); }, 30000));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->albums()->listing()->owner() == owner && !f->albums()->listingRuns(); },
                                30000));
    EXPECT_EQ(cellIds(view()), catalogueOrder(owner).ids.mid(0, 50));
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_owner_filter"));

    const bool ownerHasMore = catalogueOrder(owner).ids.size() > 50;
    EXPECT_EQ(enabled("lblShowNext"), ownerHasMore);
    EXPECT_EQ(enabled("lblShowAll"), ownerHasMore);

    f->window->clearFilter();
    EXPECT_EQ(f->albums()->listing()->owner(), QStringLiteral("All"));
    EXPECT_EQ(cellIds(view()), catalogueOrder().ids.mid(0, 50));
    // More albums remain: Show Next and Show All are both there again.
    ASSERT_GT(catalogueOrder().ids.size(), 50);
    EXPECT_TRUE(enabled("lblShowNext"));
    EXPECT_TRUE(enabled("lblShowAll"));
}

// Two albums of one owner keep the width of one column of seven (they stretched to a third of
// the page each), and an owner nobody knows any more leaves the caption without " by".
TEST_F(GalleryTest, FewAlbumsKeepTheColumnWidthAndAnUnknownOwnerHasNoBy)
{
    showWithCatalogue();
    f->window->resize(1600, 1000);
    QSqlQuery seed(AppDatabase());
    ASSERT_TRUE(
        seed.exec(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType,"
                                 " IsFriend, strAccessToken) VALUES ('990', 'Two Albums', 'two', 'user', 1, '')")));
    ASSERT_TRUE(seed.exec(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, AlbumPhoto_Count,"
                                         " Albummodified, object_id) VALUES ('990_1', '990', 'First', 3, 5, '990_1'),"
                                         " ('990_2', '990', 'Second', 3, 4, '990_2'),"
                                         " ('991_1', '991', 'Dad''s 60th', 3, 3, '991_1')")));

    f->albums()->CallCboAlbumOwnerChange(QStringLiteral("990"));
    ASSERT_EQ(cellIds(view()), (QStringList{QStringLiteral("990_1"), QStringLiteral("990_2")}));
    const QVariantList widths =
        evaluate(view(),
                 QStringLiteral(
                     "(function(){var t=document.getElementById('MainTableCont');"
                     " return [t.getBoundingClientRect().width].concat(Array.from(t.querySelectorAll('td.AlbumPhoto'),"
                     " c => c.getBoundingClientRect().width));})()"))
            .toList();
    ASSERT_EQ(widths.size(), 3);
    const double column = widths.at(0).toDouble() / Pages::GalleryColumns;
    for (int i = 1; i < 3; ++i)
        EXPECT_LE(widths.at(i).toDouble(), column)
            << "cell " << i << " of a table " << widths.at(0).toDouble() << " wide";
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_two_albums"));

    f->albums()->CallCboAlbumOwnerChange(QStringLiteral("991"));
    ASSERT_EQ(cellIds(view()), QStringList{QStringLiteral("991_1")});
    // The text as the page holds it: a cell's rendered text (innerText) is empty until the cell has
    // been near the screen once, since only those cells are laid out.
    EXPECT_EQ(
        evaluate(view(), QStringLiteral("document.querySelector('td.AlbumPhoto a').textContent.trim()")).toString(),
        QStringLiteral("Dad's 60th"));
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_unknown_owner"));
}

TEST_F(GalleryTest, PageCommandsOpenAlbumsAndMenusAndAreIgnoredWhileBusy)
{
    showWithCatalogue();
    const QStringList ids = cellIds(view());
    ASSERT_FALSE(ids.isEmpty());

    // A busy gallery drops clicks.
    f->albums()->EnableDisableControls(false);
    clickInPage(QStringLiteral("#MainTableCont td.AlbumPhoto a"), true);
    EXPECT_EQ(hidden1(), QString());
    f->albums()->EnableDisableControls(true);

    // While an album is still opening, a click only tells the user to wait; the command stays.
    f->sync.browsing.AlbumViewerReady = false;
    clickInPage(QStringLiteral("#MainTableCont td.AlbumPhoto a"));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("timedPopup") && w->isVisible())
                    return true;
            return false;
        },
        30000));
    EXPECT_EQ(hidden1(), QStringLiteral("albu") + ids.first());
    f->sync.browsing.AlbumViewerReady = true;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("timedPopup"))
            w->close();

    // An album click opens the album through the client; the viewer gets it and the gallery
    // comes back once it has loaded.
    clickInPage(QStringLiteral("#MainTableCont td.AlbumPhoto a"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.log.contains(QStringLiteral("show")); }, 30000));
    EXPECT_EQ(viewer.log.first(), QStringLiteral("close"));
    EXPECT_TRUE(viewer.log.contains(QStringLiteral("prepare:") + ids.first()));
    const auto ready = [&] { return f->sync.browsing.AlbumViewerReady && !f->sync.browsing.BrowserBusy; };
    ASSERT_TRUE(QTest::qWaitFor(ready, 30000));
    EXPECT_TRUE(enabled("btnUpdate"));
    EXPECT_EQ(hidden1(), QString());

    // The actions picture opens the menu for its album; "Show on Facebook" opens its link.
    clickInPage(QStringLiteral("#MainTableCont td.AlbumPhoto img[src$=\"Actions.bmp\"]"));
    auto *menu = f->child<QMenu>(QStringLiteral("ctActionsDropMenu"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    QStringList items; // as shown: "Verify Saved Photos" only for an album with saved photos
    for (const QAction *action : menu->actions())
        if (action->isVisible())
            items << action->text();
    EXPECT_EQ(items,
              (QStringList{QStringLiteral(" Download Album to Computer"),
                           QStringLiteral(" Create HTML Page Lightning Fast"), QStringLiteral(" Show on Facebook")}));
    menu->hide();
    QSqlQuery link(AppDatabase());
    link.prepare(QStringLiteral("SELECT AlbumLink FROM tblAlbums WHERE AlbumID = ?"));
    link.addBindValue(ids.first());
    ASSERT_TRUE(link.exec() && link.next());
    f->albums()->runAction(QStringLiteral(" Show on Facebook"));
    ASSERT_EQ(f->opened.size(), 1);
    EXPECT_EQ(f->opened.first(), QUrl(HtmlDecode(link.value(0).toString())));

    // Download is not there yet, and says so; the controls come back.
    MessageBox::setNextAnswer(MsgResult::OK);
    f->albums()->runAction(QStringLiteral(" Download Album to Computer"));
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("not available yet")));
    EXPECT_TRUE(enabled("btnUpdate"));
    EXPECT_FALSE(f->sync.browsing.BrowserBusy);

    // A link that is not a web address never leaves the program.
    f->albums()->openActionsMenu(QStringLiteral("javascript:alert(1)"), ids.first(), QPoint(10, 10));
    menu->hide();
    f->albums()->runAction(QStringLiteral("Show on Facebook"));
    EXPECT_EQ(f->opened.size(), 1);

    // Zoom toggles between 100 % and 200 %.
    EXPECT_EQ(f->albums()->optionsMenuItems(), (QStringList{QStringLiteral("Zoom In"), QStringLiteral("Find...")}));
    f->albums()->runOption(QStringLiteral(" Zoom In"));
    EXPECT_EQ(view()->zoomFactor(), 2.0);
    EXPECT_EQ(f->albums()->optionsMenuItems().first(), QStringLiteral("Zoom Out"));
    f->albums()->runOption(QStringLiteral(" Zoom Out"));
    EXPECT_EQ(view()->zoomFactor(), 1.0);
}

TEST_F(GalleryTest, BlankPagesForNoAlbumsAndForAnOwnerWithout)
{
    // No update: the catalogue is empty. The control is listed without the window's activation,
    // which would start an update.
    f->window->show();
    f->albums()->SetParent(f->window.get());
    f->albums()->UserControlInitialize();
    EXPECT_TRUE(f->albums()->GalleryEmpty());
    EXPECT_EQ(label("lblAlbumCount"), QStringLiteral("Showing Albums: 0"));
    EXPECT_EQ(label("lblNoneMsg"), QStringLiteral("No Albums found"));
    EXPECT_TRUE(f->child<QWidget>(QStringLiteral("fraNone"))->isVisible());
    EXPECT_FALSE(enabled("lblShowNext"));
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_empty"));

    seedOwner(QStringLiteral("77"), QStringLiteral("Nobody Here"), 0);
    f->albums()->CallCboAlbumOwnerChange(QStringLiteral("77"));
    EXPECT_EQ(label("lblNoneMsg"),
              QStringLiteral(
                  "There is nothing to show.\r\nThis could be due to User's Privacy Settings, or no Albums uploaded."));
    EXPECT_FALSE(enabled("lblShowNext"));

    // A catalogue that cannot be read is reported in the error log; the window stays usable.
    QSqlQuery damage(AppDatabase());
    ASSERT_TRUE(damage.exec(QStringLiteral("ALTER TABLE tblAlbums RENAME TO tblAlbumsAway")));
    f->albums()->CallCboAlbumOwnerChange(QStringLiteral("All"));
    QString log;
    for (const QFileInfo &file : QDir(f->sync.state.DataFolder + QStringLiteral("log")).entryInfoList(QDir::Files)) {
        QFile text(file.filePath());
        if (text.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(text.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("LoadAlbums")) && log.contains(QStringLiteral("tblAlbums")))
        << log.toStdString();
    EXPECT_FALSE(f->albums()->listingRuns());
    ASSERT_TRUE(damage.exec(QStringLiteral("ALTER TABLE tblAlbumsAway RENAME TO tblAlbums")));
}

TEST_F(HostileGalleryTest, MarkupInServiceTextShowsAsTextAndNothingRunsOrNavigates)
{
    showWithCatalogue();
    const QUrl shown = view()->url();
    const QString cells =
        evaluate(view(), QStringLiteral("document.getElementById('MainTableCont').textContent")).toString();
    EXPECT_TRUE(cells.contains(
        QStringLiteral("Party <b>pics</b><script>alert(\"album\")</script> & <img src=x onerror=alert(1)>")))
        << cells.left(400).toStdString();
    EXPECT_EQ(evaluate(view(), QStringLiteral("document.querySelectorAll('#MainTableCont script, #MainTableCont b,"
                                              " #MainTableCont img[src=\"x\"]').length"))
                  .toInt(),
              0);
    // An album name of 10,000 characters is there whole.
    EXPECT_GE(evaluate(view(), QStringLiteral(
                                   "Math.max(...Array.from(document.querySelectorAll('#MainTableCont td.AlbumPhoto a'),"
                                   " a => a.textContent.length))"))
                  .toInt(),
              10000);
    // A click on the hostile album's name and on the page's body moves nothing.
    clickInPage(QStringLiteral("#MainTableCont td.AlbumPhoto"));
    clickInPage(QStringLiteral("body"));
    EXPECT_EQ(hidden1(), QString()); // a round trip through the page first
    EXPECT_EQ(view()->url(), shown);
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_hostile"));
}

} // namespace
