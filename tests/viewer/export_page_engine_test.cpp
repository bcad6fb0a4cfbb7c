// The exported album page as a reader's browser runs it, driven in the page engine: the strip's
// control starts and stops the slideshow, the keys step and start and stop it, and the strip's
// links look and act like links.
#include "base/unicodetextfile.h"
#include "pages/exportpage.h"
#include "testenv.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

class ExportPageEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = testenv::makeDir(QStringLiteral("export-engine")) + QLatin1Char('/');
        QList<Pages::ExportPhoto> photos;
        const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue};
        for (int n = 0; n < 3; ++n) {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(colours[n]);
            const QString file = folder + QStringLiteral("photo%1.png").arg(n);
            ASSERT_TRUE(picture.save(file));
            const QString url = QUrl::fromLocalFile(file).toString();
            Pages::ExportPhoto photo;
            photo.srcBig = url;
            photo.src = url;
            photo.caption = QStringLiteral("Photo %1").arg(n);
            photo.objectId = QString::number(n);
            photo.created = QStringLiteral("1325862000");
            photo.selected = QStringLiteral("0");
            photo.link = QStringLiteral("http://127.0.0.1:9/photo.php?fbid=%1").arg(n);
            photos.append(photo);
        }
        QFile css(QStringLiteral(KIVRA_SHARE_DIR "/DizeZora.css"));
        ASSERT_TRUE(css.open(QIODevice::ReadOnly));
        Pages::ExportOptions options;
        options.webSite = QStringLiteral("http://127.0.0.1:9");
        options.shareIcon = Pages::ExportShareIcon(QStringLiteral("http://127.0.0.1:9"));
        options.css = QString::fromUtf8(css.readAll());
        options.headerFooter = Pages::DefaultExportHeaderFooter(QStringLiteral("Ann's Photos - Summer"),
                                                                QStringLiteral("http://127.0.0.1:9"));
        const QString path = folder + QStringLiteral("page.html");
        const Result<void> written = WriteUnicodeTextFile(path, Pages::ExportPage(options, photos, {0, 1, 2}, nullptr));
        ASSERT_TRUE(written) << written.error().toStdString();

        profile = std::make_unique<QWebEngineProfile>();
        view = std::make_unique<QWebEngineView>();
        view->setPage(new QWebEnginePage(profile.get(), view.get()));
        view->resize(1000, 700);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        view->load(QUrl::fromLocalFile(path));
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(loaded.first().first().toBool());
    }
    void TearDown() override
    {
        view.reset();
        profile.reset();
    }

    QVariant evaluate(const QString &script)
    {
        auto answer = std::make_shared<std::pair<bool, QVariant>>();
        view->page()->runJavaScript(script, [answer](const QVariant &value) { *answer = {true, value}; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer->first; }, 30000)) << script.toStdString();
        return answer->second;
    }
    QString strip()
    {
        return evaluate(QStringLiteral("document.getElementById('rightcolumn').firstElementChild.textContent"))
            .toString()
            .simplified();
    }
    int current() { return evaluate(QStringLiteral("current")).toInt(); }
    void key(Qt::Key k)
    {
        QWidget *input = view->focusProxy();
        ASSERT_TRUE(input);
        QTest::keyClick(input, k);
    }

    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEngineView> view;
};

TEST_F(ExportPageEngineTest, TheStripsControlAndTheKeysRunTheSlideshow)
{
    // Nothing moves on its own; the strip offers the slideshow.
    EXPECT_EQ(strip(), QStringLiteral("Previous . Next . Show on Facebook . Start Slideshow"));
    EXPECT_FALSE(evaluate(QStringLiteral("SlideShowRunning")).toBool());
    shelltest::screenshot(view.get(), QStringLiteral("export_page_strip"));

    // The control starts it: the strip says how to stop it, and the photos move on by themselves.
    evaluate(QStringLiteral("document.getElementById('SlideShowControl').click()"));
    EXPECT_EQ(strip(), QStringLiteral("Previous . Next . Stop Slideshow"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return current() == 1; }, 10000));
    shelltest::screenshot(view.get(), QStringLiteral("export_page_playing"));
    evaluate(QStringLiteral("document.getElementById('SlideShowControl').click()"));
    EXPECT_FALSE(evaluate(QStringLiteral("SlideShowRunning")).toBool());
    const int stoppedAt = current();
    EXPECT_TRUE(strip().endsWith(QStringLiteral("Start Slideshow")));

    // Keys: Right and Left step, not past either end; Space starts and stops.
    evaluate(QStringLiteral("loadPhoto(0)"));
    key(Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return current() == 1; }, 5000)) << stoppedAt;
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return current() == 2; }, 5000));
    EXPECT_EQ(current(), 2);
    key(Qt::Key_Left);
    EXPECT_TRUE(QTest::qWaitFor([&] { return current() == 1; }, 5000));
    key(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("SlideShowRunning")).toBool(); }, 5000));
    EXPECT_TRUE(strip().endsWith(QStringLiteral("Stop Slideshow")));
    key(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !evaluate(QStringLiteral("SlideShowRunning")).toBool(); }, 5000));
    EXPECT_TRUE(strip().endsWith(QStringLiteral("Start Slideshow")));
}

TEST_F(ExportPageEngineTest, TheStripsLinksLookAndActLikeLinks)
{
    // Previous and Next carry no address: still a pointer, underlined, and reachable with Tab.
    const QVariantList look =
        evaluate(QStringLiteral("Array.from(document.querySelectorAll('#rightcolumn a')).map(a => [a.textContent,"
                                " getComputedStyle(a).cursor, getComputedStyle(a).textDecorationLine, a.tabIndex])"))
            .toList();
    ASSERT_EQ(look.size(), 3) << "Next, Show on Facebook, Start Slideshow";
    for (const QVariant &entry : look) {
        const QVariantList a = entry.toList();
        EXPECT_EQ(a.value(1).toString(), QStringLiteral("pointer")) << a.value(0).toString().toStdString();
        EXPECT_EQ(a.value(2).toString(), QStringLiteral("underline")) << a.value(0).toString().toStdString();
        EXPECT_EQ(a.value(3).toInt(), 0) << a.value(0).toString().toStdString();
    }
    // Tab reaches Next, which shows an outline; Enter on it steps. Each Tab waits for the focus to
    // move before the next one goes, or a Tab still on its way would carry it past Next.
    evaluate(QStringLiteral("document.activeElement.blur()"));
    QString focused;
    for (int tabs = 0; tabs < 10 && focused != QStringLiteral("Next"); ++tabs) {
        evaluate(QStringLiteral("window.focusBefore = document.activeElement"));
        key(Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return evaluate(QStringLiteral("document.activeElement !== window.focusBefore")).toBool(); }, 10000));
        focused = evaluate(QStringLiteral("document.activeElement.textContent")).toString();
    }
    ASSERT_EQ(focused, QStringLiteral("Next"));
    // The page's own style sheet outlines a focused strip link (this window is never the active one
    // under Xvfb, so :focus does not match here).
    EXPECT_TRUE(
        evaluate(QStringLiteral(
                     "Array.from(document.styleSheets[0].cssRules).some(r => r.selectorText == '#rightcolumn a:focus'"
                     " && r.style.outlineStyle == 'solid' && document.activeElement.matches('#rightcolumn a'))"))
            .toBool());
    shelltest::screenshot(view.get(), QStringLiteral("export_page_focus"));
    key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return current() == 1; }, 5000));
}

} // namespace
