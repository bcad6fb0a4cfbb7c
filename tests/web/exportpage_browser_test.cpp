// A written export page in a real browser engine, driven through its own script: switching photos,
// Previous and Next at both ends, the slideshow, the share link's address; and a page built from
// hostile captions and titles, which must show every one as written and run none of them.
#include "webtestsupport.h"

#include "base/unicodetextfile.h"
#include "pages/exportpage.h"
#include "testenv.h"

#include <QFile>
#include <QImage>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

using namespace Pages;
using webtest::evaluate;

// What a browser tab does with window.open: here the address is only recorded, never loaded.
class PopupRecorder final : public QWebEnginePage
{
public:
    // `opened` is the tab's own list; the popup is parented to the tab, so the list outlives it.
    PopupRecorder(QWebEngineProfile *profile, QList<QUrl> *opened, QObject *parent)
        : QWebEnginePage(profile, parent), m_opened(opened)
    {}

protected:
    // Every navigation in the popup, including the first one that window.open starts, is added to
    // the list and refused, so nothing is ever fetched.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        m_opened->append(url);
        return false;
    }

private:
    QList<QUrl> *m_opened;
};

// The tab the tests drive. It records what the page opens, reports as console errors and shows as
// alerts, so each test can check them at the end.
class BrowserTab final : public QWebEnginePage
{
public:
    explicit BrowserTab(QWebEngineProfile *profile) : QWebEnginePage(profile)
    {
        // Without this attribute, window.open would never reach createWindow, and the share icon's
        // address could not be recorded.
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    }
    QList<QUrl> opened;
    QStringList errors;
    QStringList dialogs;

protected:
    // Each popup gets its own PopupRecorder sharing `opened`; the tab is its parent, so all of
    // them go when the tab is reset.
    QWebEnginePage *createWindow(WebWindowType) override { return new PopupRecorder(profile(), &opened, this); }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &) override
    {
        // Only error-level console messages are kept; tests expect this list to be empty, so
        // warnings and logs cannot fail them.
        if (level == ErrorMessageLevel)
            errors.append(QStringLiteral("%1 (line %2)").arg(message).arg(line));
    }
    // Any alert a hostile caption managed to run would land here; the hostile-input test expects
    // none.
    void javaScriptAlert(const QUrl &, const QString &msg) override { dialogs.append(msg); }
};

// Runs in the page as a browser would see it; returns what the right column shows after the
// picture and its line break, "\n" for each further line break, other elements as "<TAG>".
const QString kShownCaption = QStringLiteral(R"~((function() {
  var nodes = document.getElementById("rightcolumn").childNodes, out = "", afterPicture = false;
  for (var i = 0; i < nodes.length; i++) {
    var n = nodes[i];
    if (!afterPicture) { afterPicture = n.nodeName == "IMG"; if (afterPicture) i++; continue; }
    if (n.nodeType == 3) out += n.data;
    else if (n.nodeName == "BR") out += "\n";
    else out += "<" + n.nodeName + ">";
  }
  return out;
})())~");

// Returns "no bar" when the right column's first element is not a DIV. Otherwise it returns the
// texts of the bar's links, joined by "|", leaving out the slideshow control: for example
// "Next|Show on Facebook".
const QString kBarLinks = QStringLiteral(R"~((function() {
  var bar = document.getElementById("rightcolumn").firstElementChild;
  if (!bar || bar.nodeName != "DIV") return "no bar";
  return Array.prototype.map.call(bar.querySelectorAll("a:not(#SlideShowControl)"), function(a) { return a.textContent; }).join("|");
})())~");

// The browser profile is shared by the whole suite, and each test gets a new tab and a new folder.
class ExportPageBrowserTest : public ::testing::Test
{
protected:
    // One profile for every test, deleted only after the last tab is gone.
    static void SetUpTestSuite() { s_profile = new QWebEngineProfile; }
    static void TearDownTestSuite()
    {
        delete s_profile;
        s_profile = nullptr;
    }
    void SetUp() override
    {
        m_folder = testenv::makeDir(QStringLiteral("export"));
        // The tab is created on the shared profile; TearDown drops it, so no page outlives the
        // profile.
        m_tab = std::make_unique<BrowserTab>(s_profile);
    }
    void TearDown() override { m_tab.reset(); }

    // A small picture of its own colour, as a file:// address.
    QString picture(const QString &name, Qt::GlobalColor colour)
    {
        // At 40 by 30 pixels, the first test can tell the picture has decoded by waiting for
        // naturalWidth 40.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_folder + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path).toString();
    }

    // Photo n gets its own big and small files, so bigShown() can tell photos apart by address.
    // Odd n are red and even n are blue. Its id is 700 + n: photo 2 has objectId "702" and link
    // fbid=702.
    ExportPhoto photo(int n, const QString &caption)
    {
        ExportPhoto p;
        p.srcBig = picture(QStringLiteral("big%1.png").arg(n), n % 2 ? Qt::red : Qt::blue);
        p.src = picture(QStringLiteral("small%1.png").arg(n), Qt::green);
        p.caption = caption;
        p.objectId = QString::number(700 + n);
        p.created = QStringLiteral("1325862000");
        p.selected = QStringLiteral("0");
        // The link points at the loopback address, so nothing outside the machine is ever
        // contacted.
        p.link = QStringLiteral("http://127.0.0.1:9/photo.php?fbid=%1&set=a.1").arg(700 + n);
        return p;
    }

    // The share icon is a local file, and webSite is the host that the share link's sharer address
    // is built on.
    ExportOptions options(ExportLayout layout, const QString &title)
    {
        ExportOptions o;
        o.layout = layout;
        o.webSite = QStringLiteral("http://127.0.0.1:9");
        o.shareIcon = picture(QStringLiteral("share.png"), Qt::yellow);
        o.css = QStringLiteral(".divPhoto { border: 0; }");
        o.headerFooter = DefaultExportHeaderFooter(title, QStringLiteral("http://127.0.0.1:6"));
        return o;
    }

    // Writes the page as the program does and loads it.
    void open(const ExportOptions &o, const QList<ExportPhoto> &photos, const QString &name)
    {
        // Rows list every photo index in order, so the page holds all photos: 0, 1, 2 for three
        // photos.
        QList<qsizetype> rows;
        for (qsizetype i = 0; i < photos.size(); ++i)
            rows.append(i);
        // ExportPage names any photo it leaves out in `skipped`; these tests expect every photo
        // written.
        QStringList skipped;
        const QString path = m_folder + QLatin1Char('/') + name;
        const Result<void> written = WriteUnicodeTextFile(path, ExportPage(o, photos, rows, &skipped));
        ASSERT_TRUE(written) << written.error().toStdString();
        ASSERT_TRUE(skipped.isEmpty());
        ASSERT_TRUE(webtest::loadSync(m_tab.get(), QUrl::fromLocalFile(path)));
    }

    QVariant js(const QString &script) { return evaluate(m_tab.get(), script); }
    // Reads the page's own global `current`, the index of the photo on show.
    int current() { return js(QStringLiteral("current")).toInt(); }
    QString bigShown() { return js(QStringLiteral("document.querySelector('#rightcolumn > img').src")).toString(); }
    // Clicks the first bar link whose text matches exactly. The text goes into a single-quoted
    // script string unescaped, so it must hold no single quote.
    void clickBarLink(const QString &text)
    {
        js(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('#rightcolumn > div a'),"
                          " function(a) { return a.textContent == '%1'; })[0].click()")
               .arg(text));
    }

    // Previous and Next are links exactly where there is a photo to go to.
    void expectBarFor(int index, int last)
    {
        // Example: index 0 of last 2 gives "Next|Show on Facebook", index 1 adds Previous first,
        // and index 2 drops Next.
        QStringList links;
        if (index > 0)
            links << QStringLiteral("Previous");
        if (index < last)
            links << QStringLiteral("Next");
        links << QStringLiteral("Show on Facebook");
        EXPECT_EQ(js(kBarLinks).toString(), links.join(QLatin1Char('|'))) << "photo " << index;
    }

    static QWebEngineProfile *s_profile;
    QString m_folder;
    std::unique_ptr<BrowserTab> m_tab;
};

// Set in SetUpTestSuite and cleared in TearDownTestSuite.
QWebEngineProfile *ExportPageBrowserTest::s_profile = nullptr;

TEST_F(ExportPageBrowserTest, PhotosSwitchAtBothEndsAndTheSlideshowRunsAndStops)
{
    const QList<ExportPhoto> photos = {photo(0, QStringLiteral("First")), photo(1, QStringLiteral("Second")),
                                       photo(2, QStringLiteral("Third"))};
    open(options(ExportLayout::Viewer, QStringLiteral("Ann's Photos - Sea")), photos, QStringLiteral("three.html"));

    // As loaded: the first photo, framed, with Next only.
    EXPECT_EQ(bigShown(), *photos[0].srcBig);
    // (the file's own line break follows the first caption)
    EXPECT_EQ(js(kShownCaption).toString(), QStringLiteral("First\n"));
    // With the first photo on show there is nothing before it, so Previous is not a link.
    EXPECT_EQ(js(kBarLinks).toString(), QStringLiteral("Next|Show on Facebook"));
    // Waits up to 10 s for the big picture to decode; a width of 40 is the size picture() made.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return js(QStringLiteral("document.querySelector('#rightcolumn > img').naturalWidth")).toInt() == 40; },
        10000));

    // Clicking a thumbnail switches the big photo, its caption and the bar together.
    js(QStringLiteral("document.getElementById('Photo1').click()"));
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(bigShown(), *photos[1].srcBig);
    EXPECT_EQ(js(kShownCaption).toString(), QStringLiteral("Second\n"));
    expectBarFor(1, 2);

    clickBarLink(QStringLiteral("Next"));
    EXPECT_EQ(current(), 2);
    expectBarFor(2, 2);
    // The thumbnail of the photo on show is the framed one, here photo 2.
    EXPECT_EQ(js(QStringLiteral("document.getElementById('LeftPhotoId2').style.borderStyle")).toString(),
              QStringLiteral("solid"));
    // Two steps back from photo 2 reach photo 0, where Previous is gone again.
    clickBarLink(QStringLiteral("Previous"));
    clickBarLink(QStringLiteral("Previous"));
    EXPECT_EQ(current(), 0);
    expectBarFor(0, 2);
    EXPECT_EQ(bigShown(), *photos[0].srcBig);
    // The bar's one link with a target attribute is the share-link entry, pointing at the photo's
    // own link.
    EXPECT_EQ(js(QStringLiteral("document.querySelector('#rightcolumn > div a[target]').href")).toString(),
              *photos[0].link);

    // The slideshow moves on by itself without links, and wraps; stopping it clears its timer.
    js(QStringLiteral("window.clearedTimers = []; var clear = window.clearInterval;"
                      " window.clearInterval = function(id) { clearedTimers.push(id); clear(id); }"));
    // Starting from the last photo makes the slideshow's next step wrap round to photo 0.
    js(QStringLiteral("document.getElementById('Photo2').click(); StartTimer()"));
    // While the slideshow runs, the bar keeps no links other than its control, so the list is
    // empty.
    EXPECT_EQ(js(kBarLinks).toString(), QString());
    // Waits up to 15 s, long enough for at least one slideshow step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == 0; }, 15000));
    EXPECT_EQ(bigShown(), *photos[0].srcBig);
    EXPECT_EQ(js(kShownCaption).toString(), QStringLiteral("First\n"));
    js(QStringLiteral("StopTimer()"));
    // The wrapped clearInterval recorded SlideShowIntervalId. A zero id would mean no timer had
    // been started.
    EXPECT_TRUE(
        js(QStringLiteral("clearedTimers.indexOf(SlideShowIntervalId) >= 0 && SlideShowIntervalId != 0")).toBool());
    // After stopping, the bar is back for whichever photo the slideshow stopped on.
    expectBarFor(current(), 2);

    // The share icon opens the service's sharer with the photo's address and caption as query values.
    js(QStringLiteral("document.querySelector('#LeftPhotoId1 span img').click()"));
    // The share click goes through window.open, so the address arrives through PopupRecorder and
    // not the tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tab->opened.isEmpty(); }, 10000));
    const QUrl shared = m_tab->opened.first();
    // The sharer path sits on the webSite host set in options().
    EXPECT_EQ(shared.toString(QUrl::RemoveQuery), QStringLiteral("http://127.0.0.1:9/sharer/sharer.php"));
    const QUrlQuery query(shared);
    // The shared photo is the one whose thumbnail icon was clicked (photo 1), with u as its big
    // picture and t as its caption.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded), *photos[1].srcBig);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded), QStringLiteral("Second"));

    // A script error anywhere in the steps above would show up here.
    EXPECT_TRUE(m_tab->errors.isEmpty()) << m_tab->errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ExportPageBrowserTest, WithTheInstalledStyleSheetThePhotoSitsBesideTheThumbnailsInTheWindow)
{
    // The sheet is read from the source tree, as the program installs it.
    QFile sheet(QStringLiteral(KIVRA_SOURCE_DIR "/resources/DizeZora.css"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // A shown view at 1000 by 700 gives the page a real window, so element boxes and innerHeight
    // are measured.
    QWebEngineView view;
    view.setPage(m_tab.get());
    view.resize(1000, 700);
    view.show();
    const QList<ExportPhoto> photos = {photo(0, QStringLiteral("First")), photo(1, QStringLiteral("Second")),
                                       photo(2, QStringLiteral("Third"))};
    for (const ExportLayout layout : {ExportLayout::Viewer, ExportLayout::Quick}) {
        ExportOptions o = options(layout, QStringLiteral("Ann's Photos - Sea"));
        // Replaces the small test style with the installed sheet; seek(0) lets the next layout
        // read it again from the start.
        o.css = QString::fromLatin1(sheet.readAll());
        sheet.seek(0);
        // The same file name serves both layouts; each pass overwrites and reloads it.
        open(o, photos, QStringLiteral("styled.html"));
        // Left edge of the shown photo, right edge of the thumbnail column, top of the photo.
        const QVariantList box =
            js(QStringLiteral("var l = document.getElementById('leftcolumn').getBoundingClientRect();"
                              " var r = document.querySelector('#rightcolumn > img').getBoundingClientRect();"
                              " [r.left, l.right, r.top, window.innerHeight]"))
                .toList();
        // The list holds the photo's left, the thumbnail column's right, the photo's top and the
        // window height.
        ASSERT_EQ(box.size(), 4);
        EXPECT_GE(box[0].toDouble(), box[1].toDouble()) << "the photo is not beside the thumbnails";
        EXPECT_LT(box[2].toDouble(), box[3].toDouble()) << "the photo is below the window";
    }
    // Detaches the tab before the view is destroyed; the tab still belongs to m_tab and goes in
    // TearDown.
    view.setPage(nullptr);
}

// Both layouts are checked the same way against one photo.
TEST_F(ExportPageBrowserTest, OnePhotoOffersNeitherPreviousNorNext)
{
    for (const ExportLayout layout : {ExportLayout::Viewer, ExportLayout::Quick}) {
        open(options(layout, QStringLiteral("Solo")), {photo(0, QStringLiteral("Alone"))}, QStringLiteral("one.html"));
        // As loaded, a single photo shows no bar at all.
        EXPECT_EQ(js(kBarLinks).toString(), QStringLiteral("no bar"));
        js(QStringLiteral("document.getElementById('Photo0').click()"));
        // After a click, only the share entry appears, since there is no other photo to go to.
        EXPECT_EQ(js(kBarLinks).toString(), QStringLiteral("Show on Facebook"));
        EXPECT_EQ(js(kShownCaption).toString(), QStringLiteral("Alone\n"));
        // Starting, stepping and stopping the slideshow with one photo must stay on photo 0 and
        // raise no script error.
        js(QStringLiteral("StartTimer(); SlideShow(); StopTimer()"));
        EXPECT_EQ(current(), 0);
        EXPECT_EQ(js(kBarLinks).toString(), QStringLiteral("Show on Facebook"));
        EXPECT_TRUE(m_tab->errors.isEmpty()) << m_tab->errors.join(QLatin1Char('\n')).toStdString();
    }
}

// Both layouts are loaded with the same eight hostile captions and a hostile title.
TEST_F(ExportPageBrowserTest, HostileCaptionsAndTitlesShowAsWrittenAndRunNothing)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\x89");
    // Each caption tries to leave the place the page writes it: a script block, an element with
    // handlers, an HTML comment, quoted script strings, a trailing backslash, mixed line endings,
    // non-ASCII text with entity-like text, and a quote break-out aimed at the share call.
    const QStringList captions = {
        QStringLiteral("<script>window.ran = 'script'</script>closing </script> too"),
        QStringLiteral("<b onmouseover=\"window.ran='hover'\">bold</b><img src=x onerror=\"window.ran='img'\">"),
        QStringLiteral("<!-- the rest of the page"),
        QStringLiteral("He said \"hi\" & 'bye' \\"),
        QStringLiteral("ends in a backslash \\"),
        QStringLiteral("line one\r\nline two\rthree\nfour"),
        QStringLiteral("Gr") + QChar(0xFC) + QStringLiteral("\u00DF") + QStringLiteral("e aus K") + QChar(0xF6)
            + QStringLiteral("ln ") + emoji + QStringLiteral(" &amp; &lt;b&gt;"),
        QStringLiteral("'); window.ran='share'; ('"),
    };
    // Photo i carries caption i, so index 7 is the share break-out.
    QList<ExportPhoto> photos;
    for (int i = 0; i < captions.size(); ++i)
        photos.append(photo(i, captions[i]));
    // The title mixes markup, a script and an unclosed comment, and must show as written.
    const QString title = QStringLiteral("Eve's <i>Party</i><script>window.ran='title'</script> <!--");

    for (const ExportLayout layout : {ExportLayout::Viewer, ExportLayout::Quick}) {
        SCOPED_TRACE(layout == ExportLayout::Viewer ? "viewer layout" : "quick layout");
        // Cleared per layout, because the share check below expects exactly i + 1 recorded
        // addresses.
        m_tab->opened.clear();
        open(options(layout, title), photos, QStringLiteral("hostile.html"));
        // Index of the last photo: 7 for eight captions.
        const int last = int(captions.size()) - 1;

        // The whole page is there: nothing the captions hold ended a comment, the script or an element.
        EXPECT_EQ(js(QStringLiteral("document.scripts.length")).toInt(), 1);
        // One .divPhoto per caption means no caption swallowed the next.
        EXPECT_EQ(js(QStringLiteral("document.querySelectorAll('.divPhoto').length")).toInt(), captions.size());
        // The bottom frame comes after every caption, so nothing cut the page short.
        EXPECT_TRUE(js(QStringLiteral("!!document.getElementById('bottomframe')")).toBool());
        // The title's tags show as characters inside the span, not as elements.
        EXPECT_EQ(js(QStringLiteral("document.querySelector('#upperframe span').textContent")).toString(), title);

        // As loaded, the first caption is on show, followed by the file's own line break.
        const QString firstShown = js(kShownCaption).toString();
        EXPECT_EQ(firstShown.toStdString(), (captions[0] + QLatin1Char('\n')).toStdString());
        for (int i = 0; i <= last; ++i) {
            // Line endings in shown text come out as LF only: "line one\r\nline two\rthree\nfour"
            // reads "line one\nline two\nthree\nfour".
            const QString written = QString(captions[i])
                                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // The thumbnail's alt attribute holds the caption with normalized line endings.
            EXPECT_EQ(js(QStringLiteral("document.getElementById('Photo%1').alt").arg(i)).toString(), written);
            // The normal viewer path and the slideshow path (SSloadPhoto) each write the caption,
            // so both are checked for every photo.
            js(QStringLiteral("loadPhoto(%1)").arg(i));
            EXPECT_EQ(js(kShownCaption).toString().toStdString(), (written + QLatin1Char('\n')).toStdString())
                << "photo " << i;
            // The bar must also survive every caption, with its links for photo i of 7.
            expectBarFor(i, last);
            js(QStringLiteral("SSloadPhoto(%1)").arg(i));
            EXPECT_EQ(js(kShownCaption).toString().toStdString(), (written + QLatin1Char('\n')).toStdString())
                << "slideshow, photo " << i;

            // The share address keeps the caption exactly as given, CR characters included, since
            // it is compared with the raw caption.
            js(QStringLiteral("document.querySelector('#LeftPhotoId%1 span img').click()").arg(i));
            // Each share click adds one address; waiting for i + 1 ties it to photo i.
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_tab->opened.size() == i + 1; }, 10000)) << "share " << i;
            const QUrlQuery query(m_tab->opened.last());
            EXPECT_EQ(query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded), captions[i]) << "share " << i;
            EXPECT_EQ(query.queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded), *photos[i].srcBig);
        }
        // Moving over every element runs no handler either: none of the captions made one.
        js(QStringLiteral("Array.prototype.forEach.call(document.querySelectorAll('*'), function(e) {"
                          " e.dispatchEvent(new MouseEvent('mouseover', {bubbles: true})); })"));
        // None of the handler attributes or tags from the captions and title exist as real
        // attributes or elements.
        EXPECT_EQ(js(QStringLiteral(
                         "document.querySelectorAll('[onmouseover], [onerror], #rightcolumn b, #upperframe i').length"))
                      .toInt(),
                  0);
        // Each hostile script sets window.ran to its own word, so the message names which one ran.
        EXPECT_FALSE(js(QStringLiteral("'ran' in window")).toBool())
            << js(QStringLiteral("window.ran")).toString().toStdString();
        // No alert was raised by any caption or title.
        EXPECT_TRUE(m_tab->dialogs.isEmpty());
        EXPECT_TRUE(m_tab->errors.isEmpty()) << m_tab->errors.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
