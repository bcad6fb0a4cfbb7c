// A page that outlives the service: an export whose photos are put in the page (or, above the
// size limit, into a folder beside it), fetched from the local service, then opened in a real
// browser engine whose every non-file request is blocked. Every picture shows, Next, Previous and
// the slideshow work, and nothing is fetched. Stop while fetching writes nothing.
#include "request_service.h"
#include "sync_fixture.h"
#include "webtestsupport.h"

#include "base/errorreport.h"
#include "base/unicodetextfile.h"
#include "client/catalogue.h"
#include "client/fql.h"
#include "viewer/exportmedia.h"
#include "viewer/exportrun.h"
#include "viewer/publishingstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

namespace {

// The network switched off: only the page's own files (and data addresses) load.
class Offline final : public QWebEngineUrlRequestInterceptor
{
public:
    // Every address refused is kept, so the walk can report the first one.
    QList<QUrl> blocked;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        // file: and data: pass; every other scheme is blocked, including the http and https of the
        // local service.
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data")) {
            blocked.append(info.requestUrl());
            info.block(true);
        }
    }
};

// The export's windows, answering the share dialog once and recording what is shown.
struct Windows final : ExportRunWindows
{
    // Given out once: askShare returns it and leaves it empty, so a second ask gets no choice.
    std::optional<ShareChoice> answer;
    // When true, every check for Stop says yes, starting with the first.
    bool stop = false;
    // Counts the calls to setProgress.
    int progressed = 0;
    // Holds the progress titles, "done" and any failures, in order. The tests check whether it
    // contains "done" and what its last entry is.
    QStringList journal;
    void showNoInternetPrompt() override {}
    std::optional<ShareChoice> askShare(Pages::ExportHeaderFooter &) override { return std::exchange(answer, {}); }
    void setControlsEnabled(bool) override {}
    void showProgress(const QString &title, int maximum) override
    {
        journal << QStringLiteral("progress %1 %2").arg(title).arg(maximum);
    }
    void setProgress(int, const QString &) override { ++progressed; }
    bool takeStopRequest() override { return stop; }
    void hideProgress() override {}
    void showDone() override { journal << QStringLiteral("done"); }
    void showWriteFailure(const QString &message) override { journal << QStringLiteral("failure ") + message; }
};

// Evaluates to false, read as 0, if any image is unfinished or broken, and otherwise to the number
// of images. With 4 photos all loaded, it gives 10.
const QString kAllPicturesShown = QStringLiteral(
    "Array.prototype.every.call(document.images, function(i) { return i.complete && i.naturalWidth > 0; })"
    " && document.images.length");

class ExportOfflineTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Static content and the site both point at the service, so the export fetches everything
        // from it.
        state.endpoints.staticContent = service.base();
        state.endpoints.site = service.base();
        state.DataFolder = testenv::makeDir(QStringLiteral("data")) + u'/';
        state.ResourcesFolder = testenv::makeDir(QStringLiteral("data/Resources")) + u'/';
        // A reporter with no windows at all, handed to the export run.
        reporter = std::make_unique<ErrorReporter>(state, nullptr, nullptr);
        folder = testenv::makeDir(QStringLiteral("pages"));
        profile = std::make_unique<QWebEngineProfile>();
        // The interceptor is set on a profile of the test's own. The page made from that profile
        // uses it, so every request the page makes passes through offline.
        profile->setUrlRequestInterceptor(&offline);
        tab = std::make_unique<QWebEnginePage>(profile.get());
    }
    void TearDown() override
    {
        // The page is freed before its profile, since a page must not outlive the profile it was
        // made with.
        tab.reset();
        profile.reset();
    }

    // The first album of at least `count` photos as the viewer holds it.
    ExportAlbum album(int count)
    {
        // Takes photos only from the first album whose photo_count is at least count, then stops.
        // If no album qualifies, it returns no photos and the tests' size checks fail.
        ExportAlbum a;
        a.albumTitle = QStringLiteral("Offline «album»");
        a.facebookId = QStringLiteral("100001234567890");
        a.pictureUrl = service.base() + QStringLiteral("/100001234567890/picture");
        for (const Fql::Record &r : ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album")) {
            if (r.text(u"photo_count").toInt() < count)
                continue;
            for (const Fql::Record &p : ask(Catalogue::PhotoListQuery(r.text(u"aid")), u"photo")) {
                Pages::ExportPhoto photo;
                photo.srcBig = p.text(u"src_big");
                photo.src = p.text(u"src");
                photo.caption = p.text(u"caption");
                photo.objectId = p.text(u"object_id");
                photo.created = p.text(u"created");
                photo.selected = QStringLiteral("0");
                photo.link = p.text(u"link");
                a.photos.append(photo);
            }
            break;
        }
        // Every fetched photo counts as shown.
        a.shownCount = a.photos.size();
        return a;
    }
    QList<Fql::Record> ask(const QString &query, QStringView table)
    {
        // A blocking GET of the FQL query with the sample user's token; the rows under table come
        // back as records.
        const HttpAnswer a = SyncHttpRequest(state).call(QStringLiteral("GET"),
                                                         Fql::QueryAddress(service.base(), query, service.token()));
        return Fql::ReadAnswer(a.text(), table).records;
    }
    int exportPage(const ExportAlbum &a, const QString &path, Windows &windows)
    {
        // Embedding the photos and including the profile make the run fetch pictures into the
        // page. The run's askShare takes the choice out of windows.
        ShareChoice c;
        c.SaveLocation = path;
        c.IncludeUserProfile = true;
        c.EmbedPhotos = true;
        windows.answer = c;
        PublishingState publishing;
        QString align = QStringLiteral("Center");
        ExportRun run(state, publishing, windows, reporter.get(), {});
        // The tests expect 1 when the page has been written and 0 after a stop.
        return run.run(a, Pages::ExportSet::All, true, align);
    }
    QVariant js(const QString &script) { return webtest::evaluate(tab.get(), script); }
    // Reads the page script's global current, the index of the photo shown.
    int current() { return js(QStringLiteral("current")).toInt(); }
    // Waits up to 10 seconds for the large image in #rightcolumn to finish loading with a width
    // above zero.
    bool bigShown()
    {
        return QTest::qWaitFor(
            [&] {
                return js(QStringLiteral("var i = document.querySelector('#rightcolumn > img');"
                                         " i.complete && i.naturalWidth > 0"))
                    .toBool();
            },
            10000);
    }
    void clickBarLink(const QString &text)
    {
        // Clicks the first link in the right column's bar whose text equals text. The text is
        // placed in the script inside single quotes.
        js(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('#rightcolumn > div a'),"
                          " function(a) { return a.textContent == '%1'; })[0].click()")
               .arg(text));
    }

    // Opens `path` offline and walks it: every picture, Next to the end, Previous, the slideshow.
    void walkOffline(const QString &path, int photos)
    {
        ASSERT_TRUE(webtest::loadSync(tab.get(), QUrl::fromLocalFile(path)));
        // thumbnails, their share icons, the shown photo and the profile picture
        ASSERT_TRUE(QTest::qWaitFor([&] { return js(kAllPicturesShown).toInt() == 2 * photos + 2; }, 20000))
            << js(kAllPicturesShown).toInt();
        // Starting from photo 0, pressing Next i times lands on index i. With 4 photos, the loop
        // visits 1, 2 and 3, and Previous then goes back to 2.
        for (int i = 1; i < photos; ++i) {
            clickBarLink(QStringLiteral("Next"));
            ASSERT_EQ(current(), i);
            ASSERT_TRUE(bigShown()) << "photo " << i;
        }
        clickBarLink(QStringLiteral("Previous"));
        EXPECT_EQ(current(), photos - 2);
        EXPECT_TRUE(bigShown());
        // Starting from photos - 2, the slideshow must move on to the last photo within 15
        // seconds.
        js(QStringLiteral("StartTimer()"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return current() == photos - 1; }, 15000));
        EXPECT_TRUE(bigShown());
        js(QStringLiteral("StopTimer()"));
        // Checked last, so requests from every step count. first() is only evaluated when the
        // check fails, so an empty list is never read.
        EXPECT_TRUE(offline.blocked.isEmpty()) << offline.blocked.first().toString().toStdString();
    }

    std::unique_ptr<ErrorReporter> reporter;
    QString folder;
    Offline offline;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEnginePage> tab;
};

TEST_F(ExportOfflineTest, PhotosInThePageShowWithTheNetworkOff)
{
    const ExportAlbum a = album(4);
    ASSERT_GE(a.photos.size(), 4);
    Windows windows;
    const QString path = folder + QStringLiteral("/in page.html");
    // 1 means the run wrote the page.
    ASSERT_EQ(exportPage(a, path, windows), 1);
    EXPECT_TRUE(windows.journal.contains(QStringLiteral("done"))) << windows.journal.join(u'\n').toStdString();
    // With 4 photos this is 2*4 + 2 = 10 fetch steps and then 4*2 = 8 add steps, 18 in all.
    EXPECT_EQ(windows.progressed, 2 * a.photos.size() + 2 + a.photos.size() * 2); // fetched, then added
    // Only the page: the fetched pictures are inside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("in page.html")});
    walkOffline(path, int(a.photos.size()));
}

TEST_F(ExportOfflineTest, AboveTheLimitThePhotosGoIntoAFolderBesideThePage)
{
    ExportAlbum a = album(4);
    ASSERT_GE(a.photos.size(), 4);
    // The options are built by hand, so the fetch and the page writing can be driven step by step
    // without ExportRun.
    Pages::ExportOptions options;
    options.webSite = service.base();
    options.shareIcon = Pages::ExportShareIcon(service.base());
    options.includeProfile = true;
    options.facebookId = a.facebookId;
    options.pictureUrl = a.pictureUrl;
    options.headerFooter = Pages::DefaultExportHeaderFooter(a.albumTitle, service.base());
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < a.photos.size(); ++i)
        rows.append(i);
    const QString path = folder + QStringLiteral("/beside #1.html");
    Windows windows;
    // Fetching straight through ExportMedia with these arguments puts the pictures in a folder
    // beside the page, as the next checks expect.
    const Result<ExportMedia::Fetched> fetched = ExportMedia::Fetch(
        path, ExportMedia::Addresses(a.photos, rows, options), DownloadLimits::from(state), windows, 1);
    ASSERT_TRUE(fetched) << fetched.error().toStdString();
    EXPECT_TRUE(fetched->failed.isEmpty()) << fetched->failed.join(u'\n').toStdString();
    // The folder is named after the page: beside #1.html gets beside #1 files next to it.
    EXPECT_EQ(fetched->folder, folder + QStringLiteral("/beside #1 files"));
    // One file per fetched picture, two per photo plus two: 10 for 4 photos.
    EXPECT_EQ(QDir(fetched->folder).entryList(QDir::Files).size(), 2 * a.photos.size() + 2);
    // The options and each photo are switched to the local files before the page is generated.
    // Otherwise the page would point at the service, which the offline profile blocks.
    ExportMedia::UsePageAddresses(options, *fetched);
    for (Pages::ExportPhoto &photo : a.photos)
        photo = ExportMedia::WithPageAddresses(photo, *fetched);
    ASSERT_TRUE(WriteUnicodeTextFile(path, Pages::ExportPage(options, a.photos, rows, nullptr)));
    walkOffline(path, int(a.photos.size()));
}

TEST_F(ExportOfflineTest, StopWhileFetchingWritesNothing)
{
    const ExportAlbum a = album(4);
    ASSERT_GE(a.photos.size(), 4);
    // Every photo stalls, so the run is still going when Stop comes.
    fault(QStringLiteral("kind=stall&path=/hphotos-ak-snc6"));
    Windows windows;
    // Stop is requested from the very first check.
    windows.stop = true;
    // 0 means the run ended without writing a page.
    EXPECT_EQ(exportPage(a, folder + QStringLiteral("/stopped.html"), windows), 0);
    ASSERT_FALSE(windows.journal.isEmpty());
    // The last thing shown is a write failure, not "done".
    EXPECT_TRUE(windows.journal.last().startsWith(QStringLiteral("failure "))) << windows.journal.last().toStdString();
    // Neither a partial page nor a folder of files is left behind.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
