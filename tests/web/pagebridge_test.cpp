// The page bridge in a real page under Xvfb: clicks carry Hidden1 to C++, keys and focus arrive,
// rows with hostile text go in as text in one call, nothing navigates the view or opens a window,
// and the token reaches exactly the Graph host's picture requests, as a header only.
#include "headerrecorder.h"
#include "webtestsupport.h"

#include "pages/gallerypage.h"
#include "testenv.h"
#include "web/pagebridge.h"
#include "web/pagesnapshot.h"
#include "web/programpage.h"
#include "web/programview.h"
#include "web/tokeninterceptor.h"
#include "web/webprofile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

using webtest::evaluate;

// Each test gets a new shown program view on the suite's shared profile, and every address the
// page asks to open is recorded instead of opened.
class PageBridgeTest : public ::testing::Test
{
protected:
    // One WebProfile for the suite; every view is reset in TearDown before it is deleted.
    static void SetUpTestSuite() { s_profile = new WebProfile; }
    static void TearDownTestSuite()
    {
        delete s_profile;
        s_profile = nullptr;
    }

    void SetUp() override
    {
        // The view is given the shared profile's underlying QWebEngineProfile.
        m_view.reset(CreateProgramView(s_profile->profile(), nullptr));
        m_view->resize(900, 600);
        m_view->show();
        // Mouse and key events sent with QTest only land once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        // External addresses the page would open end up in m_opened, which the navigation test
        // checks.
        page()->setUrlOpener([this](const QUrl &url) { m_opened.append(url); });
        m_folder = testenv::makeDir(QStringLiteral("pages"));
    }
    // Views (and with them their pages) go before the profile.
    void TearDown() override { m_view.reset(); }

    // The tests reach the bridge and helpers through the ProgramPage behind the view.
    ProgramPage *page() const { return ProgramPageOf(m_view.get()); }

    QUrl writeAndLoad(const QString &name, const QString &html)
    {
        const QUrl url = QUrl::fromLocalFile(webtest::writePage(m_folder + QLatin1Char('/') + name, html));
        EXPECT_TRUE(webtest::loadSync(page(), url));
        return url;
    }

    // Runs one async page helper and spins the event loop for up to 10 s until its callback fires.
    // It returns an invalid QVariant if the callback never comes.
    QVariant helperResult(const std::function<void(ProgramPage::Done)> &call)
    {
        QVariant result;
        bool done = false;
        call([&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return result;
    }

    static WebProfile *s_profile;
    std::unique_ptr<QWebEngineView> m_view;
    QList<QUrl> m_opened;
    QString m_folder;
};

WebProfile *PageBridgeTest::s_profile = nullptr;

// Stands in for the desktop's handler of a scheme (QDesktopServices calls its "open" slot).
class UrlRecorder final : public QObject
{
    Q_OBJECT

public:
    // Every address the desktop would have handed to the scheme's handler.
    QList<QUrl> opened;

public slots:
    // The slot name must match the "open" passed to QDesktopServices::setUrlHandler.
    void open(const QUrl &url) { opened.append(url); }
};

// The click cell spans 20 to 220 across and 20 to 120 down, so (60, 50) hits it. The box is at top
// 200 and is hit by (40, 210), and the mail link at top 250 by (25, 255). Clicking the cell writes
// 'albu42' into Hidden1.
const QString kClickPage =
    QStringLiteral("<html><body><form action=\"\"><input id=\"Hidden1\" type=\"hidden\" />"
                   "<div id=\"cell\" style=\"position:absolute;left:20px;top:20px;width:200px;height:100px\" "
                   "onclick=\"javascript:document.getElementById('Hidden1').value='albu42'\">album</div>"
                   "<input id=\"box\" style=\"position:absolute;left:20px;top:200px\" />"
                   "<a id=\"ext\" href=\"http://127.0.0.1:9/elsewhere\">out</a>"
                   "<a id=\"mail\" style=\"position:absolute;left:20px;top:250px\" href=\"mailto:a@b.c\">mail</a>"
                   "</form></body></html>");

// Clicks carry Hidden1's value and the clicked element's id to C++, and setBusy decides whether
// the page passes them on.
TEST_F(PageBridgeTest, MouseClickCarriesHidden1AndBusyDropsIt)
{
    writeAndLoad(QStringLiteral("click.html"), kClickPage);
    // Each clicked signal carries Hidden1's value first and the clicked element's id second.
    QSignalSpy clicked(page()->bridge(), &PageBridge::clicked);

    QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, QPoint(60, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.size() == 1; }, 10000));
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("albu42"));
    EXPECT_EQ(clicked[0][1].toString(), QStringLiteral("cell"));

    // C++ clears the command; twenty fast clicks all arrive, each with the value just written.
    EXPECT_EQ(helperResult([&](auto done) { page()->clearHidden1(done); }).toBool(), true);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.getElementById('Hidden1').value")).toString(), QString());
    // Twenty script clicks follow the first click; 21 signals in all show that none was merged or
    // lost.
    for (int i = 0; i < 20; ++i)
        evaluate(page(), QStringLiteral("document.getElementById('cell').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.size() == 21; }, 10000));

    // Busy: the click is dropped in the page and Hidden1 emptied; the next one, not busy, arrives.
    EXPECT_EQ(helperResult([&](auto done) { page()->setBusy(true, done); }).toBool(), true);
    QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, QPoint(60, 50));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(page(), QStringLiteral("document.getElementById('Hidden1').value")).toString().isEmpty();
        },
        10000));
    EXPECT_EQ(helperResult([&](auto done) { page()->setBusy(false, done); }).toBool(), true);
    // A click on the body, not the cell, still carries whatever Hidden1 holds, and it must be
    // signal 22.
    evaluate(page(), QStringLiteral("document.getElementById('Hidden1').value='olde';document.body.click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.size() == 22; }, 10000));
    EXPECT_EQ(clicked[21][0].toString(), QStringLiteral("olde"));
}

// Key and focus events reach C++ along with the id of the element they happened on.
TEST_F(PageBridgeTest, KeyUpCodesAndFocusArrive)
{
    writeAndLoad(QStringLiteral("keys.html"), kClickPage);
    QSignalSpy keys(page()->bridge(), &PageBridge::keyUp);
    QSignalSpy focusIn(page()->bridge(), &PageBridge::focusIn);
    QSignalSpy focusOut(page()->bridge(), &PageBridge::focusOut);
    // The view must hold keyboard focus, or the key clicks below go nowhere.
    m_view->activateWindow();
    m_view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->focusProxy()->hasFocus(); }, 10000));

    // Clicking the box focuses it; focusIn carries its id.
    QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, QPoint(40, 210));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !focusIn.isEmpty(); }, 10000));
    EXPECT_EQ(focusIn.last().value(0).toString(), QStringLiteral("box"));

    const struct
    {
        Qt::Key key;
        int code;
    } rows[] = {{Qt::Key_Return, 13}, {Qt::Key_Escape, 27}, {Qt::Key_A, 65}, {Qt::Key_F5, 116}};
    for (const auto &row : rows) {
        QTest::keyClick(m_view->focusProxy(), row.key);
        // Waits for this row's code in particular, since earlier key-ups are still in the spy.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !keys.isEmpty() && keys.last().value(0).toInt() == row.code; }, 10000))
            << "key code " << row.code;
        EXPECT_EQ(keys.last().value(1).toString(), QStringLiteral("box"));
    }

    // A blur from script also reports focusOut with the element's id.
    evaluate(page(), QStringLiteral("document.getElementById('box').blur()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !focusOut.isEmpty(); }, 10000));
    EXPECT_EQ(focusOut.last().value(0).toString(), QStringLiteral("box"));
}

// Gallery rows built from hostile service text, put in with one call: the text shows as text,
// no script runs, and a click on the cell hands C++ the id exactly as stored.
TEST_F(PageBridgeTest, HostileRowsShowAsTextAndCommandsCarryTheStoredValues)
{
    // The skeleton holds the MainTableCont table and the ShowOlder element the helpers work on.
    writeAndLoad(QStringLiteral("gallery.html"), Pages::GallerySkeleton(m_folder));
    // The text mixes a script, an error handler, all three quote and escape characters, a line
    // separator, CRLF, table-closing tags and non-ASCII letters.
    const QString hostile = QStringLiteral("<script>window.ran=1</script><img src=x onerror=\"window.ran=2\">'\"\\")
                            + QChar(0x2028) + QStringLiteral("\r\n</td></tr></table>Åsa 日本");
    QStringList cells;
    // Nine cells with ids hostile + "0" to hostile + "8" fill one seven-cell row and leave two in
    // an open second row.
    for (int i = 0; i < 9; ++i) {
        Pages::GalleryAlbum album;
        album.albumId = hostile + QString::number(i);
        album.albumName = hostile;
        album.ownerName = QStringLiteral("Owner ") + hostile;
        album.albumLink = QStringLiteral("http://h/a?x='1'&y=\"2\"||") + hostile;
        album.objectId = QStringLiteral("o%1").arg(i);
        album.photoCount = 3;
        cells.append(Pages::GalleryCell(album, m_folder, QStringLiteral("http://127.0.0.1:9")));
    }
    // last = false leaves Row_1 open, so later cells can continue it.
    const Pages::GalleryRowsHtml rows = Pages::GalleryRowsAsHtml(Pages::GalleryRows(0, cells, false));
    EXPECT_EQ(helperResult([&](auto done) {
                  page()->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(), rows.newRows, false,
                                          done);
              }).toBool(),
              true);
    // Continuing: two more cells fill Row_1 on, and the row is closed by the padding cell.
    const Pages::GalleryRowsHtml more = Pages::GalleryRowsAsHtml(Pages::GalleryRows(9, cells.mid(0, 2), true));
    // Shown count 9 lies in row 9 / 7 = 1, so the two new cells continue Row_1.
    ASSERT_EQ(more.continuedRowId, QStringLiteral("Row_1"));
    EXPECT_EQ(helperResult([&](auto done) {
                  page()->appendTableHtml(QStringLiteral("MainTableCont"), more.continuedRowId, more.continuedCells,
                                          more.newRows, false, done);
              }).toBool(),
              true);
    // A continued row that does not exist makes the helper return false.
    EXPECT_EQ(helperResult([&](auto done) {
                  page()->appendTableHtml(QStringLiteral("MainTableCont"), QStringLiteral("Row_9"), QString(),
                                          QString(), false, done);
              }).toBool(),
              false);

    EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelectorAll('#MainTableCont tr.MainTr').length")).toInt(),
              2);
    // Row_1 has 2 + 2 cells plus one padding cell spanning the 3 columns left of 7.
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.getElementById('Row_0').cells.length")).toInt(), 7);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.getElementById('Row_1').cells.length")).toInt(), 5);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.getElementById('Row_1').cells[4].colSpan")).toInt(), 3);
    // Each cell keeps its own two-row inner table; none swallowed the next cell.
    EXPECT_EQ(
        evaluate(page(), QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumPhoto').length")).toInt(),
        11);
    EXPECT_EQ(
        evaluate(page(), QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumPhoto > table').length"))
            .toInt(),
        11);
    EXPECT_EQ(
        evaluate(page(), QStringLiteral(
                             "document.querySelectorAll('#MainTableCont td.AlbumPhoto > table > tbody > tr').length"))
            .toInt(),
        22);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelectorAll('td.AlbumPhoto script').length")).toInt(), 0);
    EXPECT_FALSE(evaluate(page(), QStringLiteral("typeof window.ran !== 'undefined'")).toBool());
    const QString caption =
        evaluate(page(), QStringLiteral("document.querySelector('#Row_0 td.AlbumPhoto a').textContent")).toString();
    // The caption shows the hostile text literally; its first 40 characters are enough to check.
    EXPECT_TRUE(caption.contains(hostile.left(40))) << caption.toStdString();

    QSignalSpy clicked(page()->bridge(), &PageBridge::clicked);
    // The ninth link belongs to the album with id hostile + "8", stored with the "albu" command
    // prefix.
    evaluate(page(), QStringLiteral("document.querySelectorAll('td.AlbumPhoto a')[8].click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.size() == 1; }, 10000));
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("albu") + hostile + QStringLiteral("8"));
    // Called without a callback; the next click writes its own value anyway.
    page()->clearHidden1();
    // The action command joins the album link and the album id with "||", each exactly as stored,
    // after the "actn" prefix.
    evaluate(page(), QStringLiteral("document.querySelectorAll('td.AlbumPhoto img[title]')[0].click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.size() == 2; }, 10000));
    EXPECT_EQ(clicked[1][0].toString(), QStringLiteral("actnhttp://h/a?x='1'&y=\"2\"||") + hostile
                                            + QStringLiteral("||") + hostile + QStringLiteral("0"));

    // The other helpers on the same page.
    EXPECT_EQ(helperResult([&](auto done) {
                  // ShowOlder starts hidden in the skeleton.
                  page()->computedStyle(QStringLiteral("ShowOlder"), QStringLiteral("display"), done);
              }).toString(),
              QStringLiteral("none"));
    helperResult([&](auto done) {
        page()->setStyle(QStringLiteral("ShowOlder"), QStringLiteral("display"), QStringLiteral("block"), done);
    });
    EXPECT_EQ(helperResult([&](auto done) {
                  page()->computedStyle(QStringLiteral("ShowOlder"), QStringLiteral("display"), done);
              }).toString(),
              QStringLiteral("block"));
    EXPECT_TRUE(helperResult([&](auto done) {
                    // An id with no element gives an empty style value rather than an error.
                    page()->computedStyle(QStringLiteral("missing"), QStringLiteral("display"), done);
                })
                    .toString()
                    .isEmpty());
    // setInnerHtml on a missing id does nothing and reports false.
    EXPECT_EQ(helperResult([&](auto done) { page()->setInnerHtml(QStringLiteral("missing"), hostile, done); }).toBool(),
              false);
    // The hidden input's value takes the hostile text as is, CRLF included.
    EXPECT_EQ(helperResult([&](auto done) { page()->setValue(QStringLiteral("Hidden1"), hostile, done); }).toBool(),
              true);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.getElementById('Hidden1').value")).toString(), hostile);
    EXPECT_EQ(helperResult([&](auto done) {
                  // An empty target id appends to the body; the message shows the text with CRLF
                  // turned into LF by HTML parsing.
                  page()->appendHtml(QString(), Pages::GalleryBlankMessage(hostile), done);
              }).toBool(),
              true);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.getElementById('blankmsg').textContent")).toString(),
              QString(hostile).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_FALSE(evaluate(page(), QStringLiteral("typeof window.ran !== 'undefined'")).toBool());
    // Prepended markup comes before everything else in the body, as text where it holds text.
    EXPECT_EQ(helperResult([&](auto done) {
                  // An empty target id here also means the body, and the new markup becomes its
                  // first child.
                  page()->prependHtml(QString(), QStringLiteral("<div id=\"first\"></div>"), done);
              }).toBool(),
              true);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.body.firstElementChild.id")).toString(),
              QStringLiteral("first"));
    // prependHtml on a missing id does nothing and reports false.
    EXPECT_EQ(helperResult([&](auto done) { page()->prependHtml(QStringLiteral("missing"), hostile, done); }).toBool(),
              false);

    // A new listing empties the table in the same call that puts its first rows in.
    const Pages::GalleryRowsHtml fresh = Pages::GalleryRowsAsHtml(Pages::GalleryRows(0, cells.mid(0, 3), true));
    // clear = true empties the table in the same call, leaving only the three new cells in one
    // row.
    EXPECT_EQ(helperResult([&](auto done) {
                  page()->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(), fresh.newRows, true,
                                          done);
              }).toBool(),
              true);
    EXPECT_EQ(
        evaluate(page(), QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumPhoto').length")).toInt(),
        3);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelectorAll('#MainTableCont tr.MainTr').length")).toInt(),
              1);
}

// Rows left for the page to parse later: each slice takes its room at once, they come in near the
// view and while the page is idle, and whatever reads or changes the document beyond them finds
// them in, in order. A helper called in the same task as the deferral meets every slice waiting.
TEST_F(PageBridgeTest, DeferredRowsComeInWhenNeededInOrderAndGoWithTheirTable)
{
    writeAndLoad(QStringLiteral("deferred.html"), Pages::GallerySkeleton(m_folder));
    // Album i gets id "a" + i, which cellIds() reads back.
    const auto cellsFrom = [this](int first, int count) {
        QStringList cells;
        for (int i = first; i < first + count; ++i) {
            Pages::GalleryAlbum album;
            album.albumId = QStringLiteral("a%1").arg(i);
            album.albumName = QStringLiteral("Album %1").arg(i);
            album.objectId = album.albumId;
            album.photoCount = 2;
            cells << Pages::GalleryCell(album, m_folder, QStringLiteral("http://127.0.0.1:9"));
        }
        return cells;
    };
    const auto rowsHtml = [&](int shown, int count, bool last) {
        return Pages::GalleryRowsAsHtml(Pages::GalleryRows(shown, cellsFrom(shown, count), last));
    };
    // Slices of two rows.
    const auto slicesOf = [&](int shown, int count, bool last) {
        // With seven cells per row, each two-row slice holds 14 cells, so count cells make
        // ceil(count / 14) slices: 42 give 3 and 70 give 5.
        const QList<QPair<QString, int>> slices =
            Pages::GalleryRowSlices(Pages::GalleryRows(shown, cellsFrom(shown, count), last), 2);
        EXPECT_EQ(slices.size(), (count + 13) / 14);
        return slices;
    };
    const auto defer = [&](int shown, int count, bool last) {
        return helperResult([&](auto done) {
                   page()->deferTableRows(QStringLiteral("MainTableCont"), slicesOf(shown, count, last), done);
               })
            .toBool();
    };
    // Defers the rows and calls the helper `name` in the same task.
    const auto deferAndCall = [&](int shown, int count, const char *name, const QJsonArray &arguments) {
        // The slices go into one script that defers them and calls the helper straight away, with
        // no task in between for the page to take them in.
        QJsonArray slices;
        for (const auto &[html, rows] : slicesOf(shown, count, false))
            slices.append(QJsonArray{html, rows});
        const QString script =
            QStringLiteral("(function(s,a){window.kivra.deferTableRows('MainTableCont',s);"
                           "return window.kivra.%1.apply(null,a);})(%2,%3)")
                .arg(QLatin1String(name), QString::fromUtf8(QJsonDocument(slices).toJson(QJsonDocument::Compact)),
                     QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
        // window.kivra lives in the application world, not the page's main world.
        return evaluate(page(), script, QWebEngineScript::ApplicationWorld);
    };
    // last = true closes the final row.
    const auto append = [&](int shown, int count, bool clear) {
        const Pages::GalleryRowsHtml rows = rowsHtml(shown, count, true);
        return helperResult([&](auto done) {
                   page()->appendTableHtml(QStringLiteral("MainTableCont"), rows.continuedRowId, rows.continuedCells,
                                           rows.newRows, clear, done);
               })
            .toBool();
    };
    // Each cell's link ends its onclick with value='albu<id>'; the regex pulls out the id, in
    // document order.
    const auto cellIds = [&] {
        return evaluate(page(),
                        QStringLiteral("Array.from(document.querySelectorAll('#MainTableCont td.AlbumPhoto > "
                                       "table a')).map(a => a.getAttribute('onclick').match(/value='albu(.*)'$/)[1])"))
            .toStringList();
    };
    const auto idsUpTo = [](int count) {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids << QStringLiteral("a%1").arg(i);
        return ids;
    };
    const auto rowCount = [&] {
        return evaluate(page(), QStringLiteral("document.getElementById('MainTableCont').rows.length")).toInt();
    };
    // Fourteen cells give Row_0 and Row_1, both full.
    ASSERT_TRUE(append(0, 14, false));
    // A row that continues one on the page has no place among slices.
    EXPECT_TRUE(Pages::GalleryRowSlices(Pages::GalleryRows(15, cellsFrom(15, 3), false), 2).isEmpty());

    // The table's markup holds every deferred cell, in order.
    const QString markup = deferAndCall(14, 42, "innerHtml", {QStringLiteral("MainTableCont")}).toString();
    EXPECT_EQ(markup.count(QStringLiteral("class=\"AlbumPhoto\"")), 56);
    EXPECT_EQ(cellIds(), idsUpTo(56));

    // The last deferred row is found by its id (Show Next after a stopped Show All goes on from
    // it), and whole rows go on after it.
    const Pages::GalleryRowsHtml more = rowsHtml(96, 3, true);
    ASSERT_EQ(more.continuedRowId, QStringLiteral("Row_13"));
    EXPECT_TRUE(
        deferAndCall(56, 40, "appendTableHtml",
                     {QStringLiteral("MainTableCont"), more.continuedRowId, more.continuedCells, more.newRows, false})
            .toBool());
    EXPECT_EQ(cellIds(), idsUpTo(99));
    EXPECT_EQ(rowCount(), 15);

    // A new listing empties the table: rows still waiting from the old one never come back.
    EXPECT_TRUE(
        deferAndCall(105, 70, "appendTableHtml",
                     {QStringLiteral("MainTableCont"), QString(), QString(), rowsHtml(0, 14, false).newRows, true})
            .toBool());
    EXPECT_TRUE(helperResult([&](auto done) { page()->completeDeferredRows(done); }).toBool());
    EXPECT_EQ(cellIds(), idsUpTo(14));
    EXPECT_EQ(rowCount(), 2);

    // Left to itself, the page takes the slices in: near the view (the end here) or while idle.
    ASSERT_TRUE(defer(14, 70, true));
    evaluate(page(), QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellIds() == idsUpTo(84); }, 20000));
    EXPECT_EQ(rowCount(), 12);

    // Refresh loads the page anew from a copy of it as it stands: every cell goes over.
    ASSERT_TRUE(defer(84, 14, false));
    bool reloaded = false;
    ReloadPageAsItStands(page(), m_folder + QStringLiteral("/refresh.html"), [&] { reloaded = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded; }, 20000));
    EXPECT_EQ(cellIds(), idsUpTo(98));
}

TEST_F(PageBridgeTest, RowsGoBeforeAnAnchorRowAndTickBoxesAreReadAndSet)
{
    // The anchor is the ShowNext cell; its row, not the cell, is what new rows go before.
    writeAndLoad(QStringLiteral("grid.html"),
                 QStringLiteral(
                     "<html><body><table id=\"T\"><tbody><tr><td><input id=\"checkbox_0\" type=\"checkbox\"/></td></tr>"
                     "<tr><td id=\"ShowNext\">next</td></tr><tr id=\"DateTime_1\"><td>date</td></tr></tbody></table>"
                     "<input id=\"other\" type=\"checkbox\"/></body></html>"));
    // The cell's id stands for its row; the new rows come before it, in order.
    EXPECT_TRUE(helperResult([&](auto done) {
                    page()->insertRowsBefore(
                        QStringLiteral("ShowNext"),
                        QStringLiteral("<tr><td><input id=\"checkbox_1\" type=\"checkbox\" checked=\"True\"/></td></tr>"
                                       "<tr><td><input id=\"checkbox_2\" type=\"checkbox\"/></td></tr>"),
                        done);
                }).toBool());
    // insertRowsBefore on a missing anchor inserts nothing and reports false.
    EXPECT_FALSE(helperResult([&](auto done) {
                     page()->insertRowsBefore(QStringLiteral("missing"), QStringLiteral("<tr></tr>"), done);
                 }).toBool());
    const QVariantList order =
        helperResult([&](auto done) {
            // Rows with only a checkbox have empty text, so they are named by their input's id.
            page()->runJavaScript(QStringLiteral("Array.from(document.querySelectorAll('#T tr')).map(r => "
                                                 "r.textContent || r.querySelector('input').id)"),
                                  QWebEngineScript::ApplicationWorld, done);
        }).toList();
    EXPECT_EQ(QVariant(order).toStringList(),
              (QStringList{QStringLiteral("checkbox_0"), QStringLiteral("checkbox_1"), QStringLiteral("checkbox_2"),
                           QStringLiteral("next"), QStringLiteral("date")}));

    // The map gives how many boxes match the prefix and which are ticked; checked="True" ticks
    // checkbox_1.
    QVariantMap state =
        helperResult([&](auto done) { page()->checkedByPrefix(QStringLiteral("checkbox_"), done); }).toMap();
    EXPECT_EQ(state.value(QStringLiteral("count")).toInt(), 3);
    EXPECT_EQ(state.value(QStringLiteral("ticked")).toStringList(), QStringList{QStringLiteral("checkbox_1")});
    // The returned list has all three matching boxes, including checkbox_1, which was already
    // ticked.
    EXPECT_EQ(helperResult([&](auto done) { page()->setCheckedByPrefix(QStringLiteral("checkbox_"), true, done); })
                  .toStringList()
                  .size(),
              3);
    state = helperResult([&](auto done) { page()->checkedByPrefix(QStringLiteral("checkbox_"), done); }).toMap();
    EXPECT_EQ(state.value(QStringLiteral("ticked")).toStringList().size(), 3);
    // Boxes of another name are left alone.
    state = helperResult([&](auto done) { page()->checkedByPrefix(QStringLiteral("other"), done); }).toMap();
    EXPECT_TRUE(state.value(QStringLiteral("ticked")).toStringList().isEmpty());
    EXPECT_EQ(helperResult([&](auto done) { page()->innerHtml(QStringLiteral("ShowNext"), done); }).toString(),
              QStringLiteral("next"));
    // innerHtml of a missing id gives a null QVariant, not an empty string.
    EXPECT_TRUE(helperResult([&](auto done) { page()->innerHtml(QStringLiteral("missing"), done); }).isNull());
}

// No link, script navigation or window.open may replace the document or open a window; external
// web addresses reach only the URL opener.
TEST_F(PageBridgeTest, NothingNavigatesTheViewNorOpensAWindow)
{
    const QUrl own = writeAndLoad(QStringLiteral("nav.html"), kClickPage);
    // Refused navigations still report a load start and a failed finish; the document stays.
    evaluate(page(), QStringLiteral("window.sameDocument = true"));
    UrlRecorder mailer;
    // Anything handed to the desktop's mailto handler would reach `mailer` instead.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mailer, "open");

    QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, QPoint(5, 5)); // focus the page
    // A web link clicked in the page goes to the URL opener, not the view.
    evaluate(page(), QStringLiteral("document.getElementById('ext').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_opened.size() == 1; }, 10000));
    EXPECT_EQ(m_opened[0], QUrl(QStringLiteral("http://127.0.0.1:9/elsewhere")));

    // A script navigation to a file and a mailto link clicked with the mouse go nowhere.
    QSignalSpy refused(page(), &ProgramPage::navigationRefused);
    // Script navigation to a file address is refused and reported with its address.
    evaluate(page(), QStringLiteral("location.href='file:///etc/hostname'"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 1; }, 10000));
    EXPECT_EQ(refused[0][0].toUrl(), QUrl(QStringLiteral("file:///etc/hostname")));
    // The mail link sits at top 250, so (25, 255) clicks it with the mouse.
    QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, QPoint(25, 255));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 2; }, 10000));
    EXPECT_EQ(refused[1][0].toUrl().scheme(), QStringLiteral("mailto"));
    // A script navigation to a web address is passed to the URL opener, like a clicked link.
    evaluate(page(), QStringLiteral("location.href='https://example.invalid/x?y=1'"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_opened.size() == 2; }, 10000));
    EXPECT_EQ(m_opened[1], QUrl(QStringLiteral("https://example.invalid/x?y=1")));

    // window.open returns null: no window is made.
    EXPECT_TRUE(evaluate(page(), QStringLiteral("window.open('http://127.0.0.1:9/popup') === null")).toBool());
    EXPECT_EQ(page()->url(), own);
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.getElementById('cell').textContent")).toString(),
              QStringLiteral("album"));
    EXPECT_EQ(m_opened.size(), 2);
    EXPECT_TRUE(evaluate(page(), QStringLiteral("window.sameDocument === true")).toBool());
    // The handler is removed before checking, so it does not stay set for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    EXPECT_TRUE(mailer.opened.isEmpty()) << mailer.opened.value(0).toString().toStdString();
    int windows = 0;
    // Only the test's own view should be a visible top-level widget.
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += widget->isVisible();
    EXPECT_EQ(windows, 1);
}

// The token is added only to picture requests on the Graph host's exact host name and port, as an
// Authorization header, and never appears in the page.
TEST_F(PageBridgeTest, TokenGoesOnlyToGraphPictureRequestsAsAHeader)
{
    HeaderRecorder graph;
    // A second server on another port checks that matching needs the port as well.
    HeaderRecorder otherPort;
    ASSERT_TRUE(graph.isListening());
    ASSERT_TRUE(otherPort.isListening());
    const QString g = QStringLiteral("http://127.0.0.1:%1").arg(graph.port());
    int tokenReads = 0;
    // The provider counts its calls and always returns the same token.
    TokenInterceptor *interceptor = TokenInterceptor::install(s_profile->profile(), QUrl(g), [&tokenReads] {
        ++tokenReads;
        return QStringLiteral("tok-123");
    });

    // %1 is the Graph address, %2 the Graph port under the name localhost, and %3 the other
    // server's port. The sheet and the script on the Graph host are not pictures.
    const QString html = QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1/style.css\"></head><body>"
                                        "<img src=\"%1/o1/picture?type=small\">"
                                        "<img src=\"http://localhost:%2/o2/picture\">"
                                        "<img src=\"http://127.0.0.1:%3/o3/picture\">"
                                        "<script src=\"%1/script.js\"></script>"
                                        "</body></html>")
                             .arg(g)
                             .arg(graph.port())
                             .arg(otherPort.port());
    writeAndLoad(QStringLiteral("pictures.html"), html);
    // Waits up to 20 s until all five requests have reached their servers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return graph.seen("/o1/picture?type=small") && graph.seen("/o2/picture") && graph.seen("/style.css")
                   && graph.seen("/script.js") && otherPort.seen("/o3/picture");
        },
        20000));

    // The one request that matches host, port and picture path carries "OAuth " plus the token.
    EXPECT_EQ(graph.header("/o1/picture?type=small", "authorization"), QByteArray("OAuth tok-123"));
    EXPECT_EQ(graph.header("/o2/picture", "authorization"), QByteArray()) << "another host name";
    EXPECT_EQ(otherPort.header("/o3/picture", "authorization"), QByteArray()) << "another port";
    EXPECT_EQ(graph.header("/style.css", "authorization"), QByteArray()) << "a style sheet";
    EXPECT_EQ(graph.header("/script.js", "authorization"), QByteArray()) << "a script";
    // The token is read when needed, at least once for the matching picture.
    EXPECT_GE(tokenReads, 1);
    // Nothing of the token in the page.
    EXPECT_FALSE(evaluate(page(), QStringLiteral("document.documentElement.outerHTML"))
                     .toString()
                     .contains(QStringLiteral("tok-123")));

    // The profile is shared by the suite, so the interceptor is removed from it before it is
    // deleted.
    s_profile->profile()->setUrlRequestInterceptor(nullptr);
    delete interceptor;
}

} // namespace

#include "pagebridge_test.moc"
