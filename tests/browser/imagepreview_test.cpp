// The image preview window under Xvfb: a photo from a local file with hostile title and caption
// shown as text, the step buttons' enabling, steps and the link reaching the viewer (a recording
// fake), maximise and restore, loading while minimised, and the print preview opening and closing
// without a printer.
#include "base/appstate.h"
#include "base/roles/imagepreviewparent.h"
#include "base/twips.h"
#include "browser/frmimagepreview.h"
#include "testenv.h"
#include "shell_support.h"
#include "web/pageprint.h"
#include "web/webprofile.h"

#include "zqbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

namespace {

// Acts as the viewer: records each call; a step loads the preview again, wrapping past the last.
class RecordingViewer final : public ImagePreviewParent
{
public:
    // Stepping past the last photo wraps to the first. For example, with count 3 and current 2,
    // stepTo(0) is called.
    void ShowNextInImagePreview() override { stepTo(current + 1 < count ? current + 1 : 0, QStringLiteral("next")); }
    // Stepping back does not wrap; from index 0 it reloads index 0.
    void ShowPrevInImagePreview() override { stepTo(current > 0 ? current - 1 : 0, QStringLiteral("prev")); }
    void ShowInFacebook() override { log << QStringLiteral("facebook"); }

    // Logs whether the window reports a step in progress while the viewer is running. The tests
    // expect "busy=1", so the window sets its flag before calling the viewer.
    void stepTo(int index, const QString &what)
    {
        log << what + QStringLiteral(":busy=")
                   + (preview->navigationBusy() ? QStringLiteral("1") : QStringLiteral("0"));
        // A second click while the step runs is dropped.
        preview->showNextCommand();
        // The index is stored before reloading so that the next step starts from here. The caption
        // "Photo N" lets tests read back which index the page shows.
        current = index;
        preview->setCurrentPhoto(index);
        preview->LoadImagePreview(QStringLiteral("Album"), photo, QStringLiteral("Photo %1").arg(index));
    }

    // Not owned. SetUp sets it, and it must be set before any step runs, because stepTo
    // dereferences it.
    frmImagePreview *preview = nullptr;
    QString photo;
    // Mirrors the count the window was given through open(), so the wrap in ShowNextInImagePreview
    // agrees with the window's own button enabling.
    int count = 0;
    int current = 0;
    QStringList log;
};

// One WebProfile serves the whole suite. Each test gets a fresh data folder, a 64x48 red PNG and a
// new preview window wired to the recording viewer.
class ImagePreviewTest : public ::testing::Test
{
protected:
    // Created once before any test and deleted only after all of them, so it outlives every window
    // built from its profile in SetUp.
    static void SetUpTestSuite() { s_profile = new WebProfile; }
    static void TearDownTestSuite()
    {
        delete s_profile;
        s_profile = nullptr;
    }
    void SetUp() override
    {
        // The trailing slash matters because later paths are appended directly, for example
        // ".../data/" plus "photo 1.png".
        state.DataFolder = testenv::makeDir(QStringLiteral("data")) + QLatin1Char('/');
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        photo = state.DataFolder + QStringLiteral("photo 1.png");
        ASSERT_TRUE(picture.save(photo));
        // The window is built after the photo is saved. The viewer receives the photo as a file
        // URL, not as a plain path.
        window = std::make_unique<frmImagePreview>(state, s_profile->profile());
        viewer.preview = window.get();
        viewer.photo = QUrl::fromLocalFile(photo).toString();
        window->SetParent(&viewer);
    }
    void TearDown() override { window.reset(); }

    // Gives the same count and index to both the viewer and the window, then fails the test if the
    // window is never exposed.
    void open(int count, int index, const QString &title, const QString &caption)
    {
        viewer.count = count;
        viewer.current = index;
        window->setPhotoCount(count);
        window->setCurrentPhoto(index);
        window->LoadImagePreview(title, viewer.photo, caption);
        window->showPreview();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Runs the script in the viewer's page and spins the event loop until the callback arrives,
    // for up to 10 s. On timeout it records a failure naming the script and returns an invalid
    // QVariant.
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        window->viewer()->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
        return result;
    }
    // Looks the button up by object name; findChild returns null if no such child exists.
    zqButton *button(const char *name) { return window->findChild<zqButton *>(QString::fromLatin1(name)); }
    // The click is delivered to the button's focus proxy rather than to the zqButton itself.
    void click(const char *name) { QTest::mouseClick(button(name)->focusProxy(), Qt::LeftButton); }

    static WebProfile *s_profile;
    AppState state;
    QString photo;
    RecordingViewer viewer;
    std::unique_ptr<frmImagePreview> window;
};
WebProfile *ImagePreviewTest::s_profile = nullptr;

TEST_F(ImagePreviewTest, PhotoWithHostileTitleAndCaptionShowsAsText)
{
    const QString title = QStringLiteral("<b>Party</b> & \"friends\"");
    const QString caption = QStringLiteral("O'Neil said \"hi\" -!#%[ <img src=x onerror=alert(1)>");
    open(3, 1, title, caption);
    ASSERT_TRUE(window->lastLoadSucceeded()) << window->lastLoadError().toStdString();

    QFile page(window->pageFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().startsWith("<html><head><LINK href=\"file://"));
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('AlbumInfo_1').innerText.trim()")).toString(), title);
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelector('#Photo_1 .ZQTextNormal').innerText.trim()")).toString(),
              caption);
    // Only one b or img element may exist in the main table: the photo itself. The title's <b> and
    // the caption's <img> must have stayed text.
    EXPECT_EQ(
        evaluate(QStringLiteral("document.querySelectorAll('#MainTableCont b, #MainTableCont img').length")).toInt(),
        1);
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelectorAll('#MainTableCont tr.MainTr').length")).toInt(), 2);
    // Retried because the image decodes after the page loads; a natural width of 64 shows the
    // saved photo was read.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(QStringLiteral("document.querySelector('#Photo_1 img').naturalWidth")).toInt() == 64; },
        10000));
    EXPECT_EQ(evaluate(QStringLiteral("document.body.style.border")).toString(),
              QStringLiteral("1px solid rgb(255, 255, 255)"));

    // A second photo replaces the whole page.
    window->LoadImagePreview(QStringLiteral("Next"), viewer.photo, QStringLiteral("two"));
    // Still two rows after the second load, so the page was replaced rather than extended.
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelectorAll('#MainTableCont tr').length")).toInt(), 2);
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('AlbumInfo_1').innerText.trim()")).toString(),
              QStringLiteral("Next"));
}

// Prev is enabled when index > 0 and Next when index < count - 1. For example, count 5 with index
// 4 gives Prev on and Next off.
TEST_F(ImagePreviewTest, StepButtonsFollowCountAndIndex)
{
    struct Case
    {
        const char *name;
        int count, index;
        bool prev, next;
    };
    const Case cases[] = {
        {"one photo", 1, 0, false, false},
        {"first of five", 5, 0, false, true},
        {"middle of five", 5, 2, true, true},
        {"last of five", 5, 4, true, false},
    };
    for (const Case &c : cases) {
        window->setPhotoCount(c.count);
        window->setCurrentPhoto(c.index);
        EXPECT_EQ(button("btnPrev")->isEnabled(), c.prev) << c.name;
        EXPECT_EQ(button("btnNext")->isEnabled(), c.next) << c.name;
    }
}

TEST_F(ImagePreviewTest, StepsAndLinkCallTheViewer)
{
    open(3, 0, QStringLiteral("Album"), QStringLiteral("first"));
    // A click on a disabled button must not reach the viewer.
    click("btnPrev"); // disabled on the first photo
    EXPECT_TRUE(viewer.log.isEmpty());

    click("btnNext");
    EXPECT_EQ(viewer.log, QStringList{QStringLiteral("next:busy=1")});
    // The busy flag logged as 1 during the step is cleared once the viewer returns.
    EXPECT_FALSE(window->navigationBusy());
    EXPECT_EQ(window->intCurrentPhoto(), 1);
    EXPECT_TRUE(button("btnPrev")->isEnabled());

    // This moves to index 2, the last of three, so Next turns off and the caption reads "Photo 2".
    click("btnNext");
    EXPECT_FALSE(button("btnNext")->isEnabled());
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelector('#Photo_1 .ZQTextNormal').innerText.trim()")).toString(),
              QStringLiteral("Photo 2"));
    click("btnPrev");
    EXPECT_EQ(window->intCurrentPhoto(), 1);

    QLabel *link = window->findChild<QLabel *>(QStringLiteral("lblShowAll"));
    QTest::mouseClick(link, Qt::LeftButton);
    // The link adds its own entry after the three steps.
    EXPECT_EQ(viewer.log, (QStringList{QStringLiteral("next:busy=1"), QStringLiteral("next:busy=1"),
                                       QStringLiteral("prev:busy=1"), QStringLiteral("facebook")}));
}

// A photo larger than the window is shown whole, scaled down, in the normal and the maximised
// window; a click or Space shows it at its own size and back; a small photo is never enlarged.
// Left and Right step like the strip's buttons, and the strip says where in the album it is.
TEST_F(ImagePreviewTest, ALargePhotoFitsAndAClickOrAKeyShowsItsFullSize)
{
    // The stylesheet from the share directory is copied under Resources in the data folder before
    // the page is built.
    ASSERT_TRUE(QDir().mkpath(state.DataFolder + QStringLiteral("Resources")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KIVRA_SHARE_DIR "/DizeZora.css"),
                            state.DataFolder + QStringLiteral("Resources/DizeZora.css")));
    QImage big(2000, 1500, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    const QString bigFile = state.DataFolder + QStringLiteral("big.png");
    ASSERT_TRUE(big.save(bigFile));
    const QString small = viewer.photo;
    viewer.photo = QUrl::fromLocalFile(bigFile).toString();
    open(3, 0, QStringLiteral("Album"), QStringLiteral("Big"));
    ASSERT_TRUE(window->lastLoadSucceeded()) << window->lastLoadError().toStdString();

    // [shown width, right, bottom, page width, page height]
    const auto photoBox = [&] {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return evaluate(QStringLiteral("document.querySelector('#Photo_1 img').complete")).toBool(); },
            10000));
        const QVariantList box =
            evaluate(QStringLiteral(
                         "(function(){var i=document.querySelector('#Photo_1 img'); var r=i.getBoundingClientRect();"
                         " return [r.width, r.right, r.bottom, window.innerWidth, window.innerHeight];})()"))
                .toList();
        EXPECT_EQ(box.size(), 5);
        return box;
    };
    const auto expectFits = [&](const char *where) {
        const QVariantList box = photoBox();
        // Fitting means narrower than the photo's own 2000 px, with the right and bottom edges
        // inside the page viewport.
        EXPECT_LT(box.value(0).toDouble(), 2000) << where;
        EXPECT_LE(box.value(1).toDouble(), box.value(3).toDouble()) << where;
        EXPECT_LE(box.value(2).toDouble(), box.value(4).toDouble()) << where;
    };
    expectFits("normal window");
    // The photo is on screen: the middle of the view shows its colour.
    const auto photoPainted = [&] {
        return QTest::qWaitFor(
            [&] {
                // Grabs the viewer and compares the centre pixel with the photo's colour. This is
                // retried because painting lags the load.
                const QImage shown = window->viewer()->grab().toImage();
                return shown.pixelColor(shown.rect().center()) == QColor(Qt::darkCyan);
            },
            10000);
    };
    EXPECT_TRUE(photoPainted());
    shelltest::screenshot(window.get(), QStringLiteral("preview_fitted"));

    QWidget *input = window->viewer()->focusProxy();
    ASSERT_TRUE(input);
    // A click in the middle of the view switches to the natural size, so the width becomes exactly
    // 2000.
    QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return photoBox().value(0).toDouble() == 2000; }, 10000));
    EXPECT_TRUE(photoPainted());
    shelltest::screenshot(window.get(), QStringLiteral("preview_full_size"));
    // Space switches back to the fitted size.
    QTest::keyClick(input, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return photoBox().value(0).toDouble() < 2000; }, 10000));

    window->togglePlacement();
    ASSERT_TRUE(window->previewMaximized());
    // Maximising sets the geometry to the screen's available area, not a window state; the
    // geometry is polled until it applies.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->geometry() == window->screen()->availableGeometry(); }, 5000));
    // Waits until the page is wider than the normal 10000-twip window, so the fit check runs on
    // the resized page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return photoBox().value(3).toInt() > TwipsToPixels(10000); }, 10000));
    expectFits("maximised window");
    EXPECT_TRUE(photoPainted());
    shelltest::screenshot(window.get(), QStringLiteral("preview_fitted_maximised"));
    // Restores the normal size before the stepping checks.
    window->togglePlacement();

    auto *position = window->findChild<QLabel *>(QStringLiteral("lblPosition"));
    ASSERT_TRUE(position);
    EXPECT_EQ(position->text(), QStringLiteral("1 of 3"));
    // At index 0 there is no previous photo, so the viewer is not called.
    QTest::keyClick(input, Qt::Key_Left); // nothing before the first photo
    EXPECT_TRUE(viewer.log.isEmpty());
    // Switches to the 64x48 photo before stepping, so the next load shows a small image.
    viewer.photo = small;
    QTest::keyClick(window->viewer()->focusProxy(), Qt::Key_Right);
    EXPECT_EQ(viewer.log, QStringList{QStringLiteral("next:busy=1")});
    EXPECT_EQ(position->text(), QStringLiteral("2 of 3"));
    // A photo smaller than the window keeps its own size.
    EXPECT_EQ(photoBox().value(0).toDouble(), 64);
    QTest::keyClick(window->viewer()->focusProxy(), Qt::Key_Left);
    EXPECT_EQ(position->text(), QStringLiteral("1 of 3"));
}

TEST_F(ImagePreviewTest, MaximiseRestoreAndDragOnlyWhenNormal)
{
    open(1, 0, QStringLiteral("Album"), QString());
    QScreen *screen = window->screen();
    // The normal size is 10000 by 7000 twips, converted to pixels.
    const QSize normal(TwipsToPixels(10000), TwipsToPixels(7000));
    EXPECT_EQ(window->size(), normal);
    EXPECT_EQ(button("btnMaximize")->ToolTip(), QStringLiteral("Maximize"));

    click("btnMaximize");
    EXPECT_TRUE(window->previewMaximized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->geometry() == screen->availableGeometry(); }, 5000));
    EXPECT_EQ(button("btnMaximize")->ToolTip(), QStringLiteral("Restore Down"));
    // The window manages maximising itself: Qt's window state stays NoState while the geometry
    // covers the available area.
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
    // The close button must reach the last pixel column of the maximised window.
    EXPECT_EQ(button("btnClose")->geometry().right(), window->width() - 1);

    // No drag while maximised.
    QWidget *strip = window->findChild<QWidget *>(QStringLiteral("fraTitleBar"));
    const QPoint before = window->pos();
    // A press, move and release on the title strip while maximised must leave the position
    // unchanged.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(strip, QPoint(150, 80));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_EQ(window->pos(), before);

    // Double-clicking the title restores the normal size.
    QTest::mouseDClick(window->findChild<QWidget *>(QStringLiteral("lblTitle")), Qt::LeftButton);
    EXPECT_FALSE(window->previewMaximized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == normal; }, 5000));
    const QRect whole = screen->geometry();
    // The restored window is centred on the full screen geometry, not the available one. For
    // example, a 1920x1080 screen and a 600x400 window give (660, 340).
    EXPECT_EQ(window->pos(), QPoint(whole.width() / 2 - normal.width() / 2, whole.height() / 2 - normal.height() / 2));
}

TEST_F(ImagePreviewTest, LoadingWhileMinimisedRestores)
{
    open(2, 0, QStringLiteral("Album"), QString());
    click("btnMinimize");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 5000));
    window->LoadImagePreview(QStringLiteral("Album"), viewer.photo, QStringLiteral("again"));
    // Checked without waiting: loading un-minimises the window during the call.
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(ImagePreviewTest, PrintPreviewOpensAndClosesWithoutAPrinter)
{
    open(1, 0, QStringLiteral("Album"), QStringLiteral("to print"));
    int pages = -1;
    bool seen = false;
    // Every 20 ms, looks for the modal print preview dialog. Once it shows at least one page, the
    // timer records the count and rejects the dialog, which ends its modal loop.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        if (!preview || preview->pageCount() < 1)
            return;
        pages = preview->pageCount();
        seen = true;
        dialog->reject();
    });
    poll.start();
    click("btnPrint");
    // The click returns at once: the page is laid out and the preview opens from the main loop.
    EXPECT_FALSE(seen);
    const auto previewSeen = [&] { return seen; };
    // Allows up to 30 s for the layout and the preview to appear.
    ASSERT_TRUE(QTest::qWaitFor(previewSeen, 30000));
    poll.stop();
    EXPECT_GE(pages, 1);
    // Rejecting the preview leaves the image window open.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ImagePreviewTest, PrintingToAPdfFileWritesTheVectorDocument)
{
    open(1, 0, QStringLiteral("Album"), QStringLiteral("to a file"));
    // A PDF-format printer writes to a file, so no physical printer is needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = state.DataFolder + QStringLiteral("printed.pdf");
    printer.setOutputFileName(path);
    // Lays the page out as PDF bytes using the printer's page layout. valueOr({}) yields empty
    // bytes on failure, and the assertion then prints the error.
    const Result<QByteArray> laidOut = PagePrint::pageAsPdf(window->viewer()->page(), printer.pageLayout());
    const QByteArray pdf = laidOut.valueOr({});
    ASSERT_TRUE(pdf.startsWith("%PDF")) << laidOut.error().toStdString();
    const Result<void> printed = PagePrint::printPdf(pdf, &printer);
    ASSERT_TRUE(printed) << printed.error().toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly the laid-out bytes, so printPdf passes the document to a PDF
    // printer unchanged.
    EXPECT_EQ(written.readAll(), pdf);
}

} // namespace
