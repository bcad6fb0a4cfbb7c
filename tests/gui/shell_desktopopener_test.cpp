// The desktop's opener with real processes: an xdg-open on the PATH that refuses, succeeds, is
// missing or stays in front, and programs that cannot start or end at once. Each outcome arrives
// once, and a refusal reaches the user naming the file, the reason and the folder.
#include "base/roles/usermessagebox.h"
#include "shell/desktopopener.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <optional>

namespace {

class RecordingBox final : public UserMessageBox
{
public:
    MsgAnswer showMessage(const QString &text, MessageStyle, const QString &) override
    {
        shown << text;
        return MsgAnswer::OK;
    }
    QStringList shown;
};

QString writeScript(const QString &path, const QString &body)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\n%1\n").arg(body).toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

class DesktopOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bin = testenv::makeDir(QStringLiteral("bin"));
        pages = testenv::makeDir(QStringLiteral("pages"));
        page = pages + QStringLiteral("/album page.html");
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        m_path = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + m_path);
    }
    void TearDown() override { qputenv("PATH", m_path); }

    // The one outcome of a call; nullopt when none came in time.
    template <typename Call>
    std::optional<QString> outcome(Call call)
    {
        int calls = 0;
        QString failure;
        call([&](const QString &text) {
            ++calls;
            failure = text;
        });
        if (!QTest::qWaitFor([&] { return calls > 0; }, 10000))
            return std::nullopt;
        // Nothing more arrives after the first answer (the settle time is 1 s here).
        QTest::qWait(1500);
        EXPECT_EQ(calls, 1);
        return failure;
    }

    QString bin, pages, page;
    QByteArray m_path;
};

TEST_F(DesktopOpenerTest, OutcomesOfOpeningAFile)
{
    struct Case
    {
        const char *name;
        QString xdgOpen;  // the script's body; empty: no xdg-open at all
        QString target;   // file to open
        QString expected; // part of the failure; empty: opened
    };
    const Case cases[] = {
        {"opened", QStringLiteral("exit 0"), page, QString()},
        {"the desktop's program failed", QStringLiteral("echo 'no browser here' >&2; exit 4"), page,
         QStringLiteral("the program for it failed (no browser here)")},
        {"no program for the file", QStringLiteral("exit 3"), page, QStringLiteral("no program for it was found")},
        {"a browser that stays in front", QStringLiteral("exec sleep 5"), page, QString()},
        {"a file that is gone", QStringLiteral("exit 0"), pages + QStringLiteral("/gone.html"),
         QStringLiteral("the file does not exist")},
        {"no xdg-open", QString(), page, QStringLiteral("could not be started")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin + QStringLiteral("/xdg-open"));
        if (!c.xdgOpen.isEmpty())
            writeScript(bin + QStringLiteral("/xdg-open"), c.xdgOpen);
        // Without xdg-open the opener is a name found nowhere.
        SystemDesktopOpener opener(
            c.xdgOpen.isEmpty() ? QStringLiteral("kivra-no-such-opener") : QStringLiteral("xdg-open"), 1000);
        const std::optional<QString> failure =
            outcome([&](DesktopOpener::Done done) { opener.openUrl(QUrl::fromLocalFile(c.target), std::move(done)); });
        ASSERT_TRUE(failure.has_value());
        if (c.expected.isEmpty())
            EXPECT_TRUE(failure->isEmpty()) << failure->toStdString();
        else
            EXPECT_TRUE(failure->contains(c.expected)) << failure->toStdString();
    }
}

TEST_F(DesktopOpenerTest, OutcomesOfStartingAProgram)
{
    const QString plain = pages + QStringLiteral("/not a program");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case
    {
        const char *name;
        QString program;
        QString expected;
    };
    const Case cases[] = {
        {"runs on", writeScript(bin + QStringLiteral("/stays"), QStringLiteral("exec sleep 5")), QString()},
        {"ends well at once", writeScript(bin + QStringLiteral("/quick"), QStringLiteral("exit 0")), QString()},
        {"ends at once with a status",
         writeScript(bin + QStringLiteral("/fails"), QStringLiteral("echo 'cannot open display' >&2; exit 3")),
         QStringLiteral("it ended at once with status 3 (cannot open display)")},
        {"not runnable", plain, QStringLiteral("could not be started")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SystemDesktopOpener opener(QStringLiteral("xdg-open"), 1000);
        const std::optional<QString> failure =
            outcome([&](DesktopOpener::Done done) { opener.startProgram(c.program, pages, std::move(done)); });
        ASSERT_TRUE(failure.has_value());
        if (c.expected.isEmpty())
            EXPECT_TRUE(failure->isEmpty()) << failure->toStdString();
        else
            EXPECT_TRUE(failure->contains(c.expected)) << failure->toStdString();
    }
}

// The user hears of a refusal: which file, why, and in which folder it is; an address names
// itself. A window gone meanwhile hears nothing.
TEST_F(DesktopOpenerTest, ARefusalIsToldWithFileReasonAndFolder)
{
    writeScript(bin + QStringLiteral("/xdg-open"), QStringLiteral("echo 'browser refused to run' >&2; exit 4"));
    SystemDesktopOpener opener(QStringLiteral("xdg-open"), 1000);
    RecordingBox box;
    QObject window;
    OpenAndTell(&opener, QUrl::fromLocalFile(page), &box, QStringLiteral("Kivra"), &window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.shown.isEmpty(); }, 10000));
    const QString text = box.shown.first();
    EXPECT_TRUE(text.contains(QStringLiteral("album page.html"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("browser refused to run"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(pages))) << text.toStdString();

    OpenAndTell(&opener, QUrl(QStringLiteral("https://www.example.com/help")), &box, QStringLiteral("Kivra"), &window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown.size() == 2; }, 10000));
    EXPECT_TRUE(box.shown.at(1).contains(QStringLiteral("https://www.example.com/help")))
        << box.shown.at(1).toStdString();

    {
        QObject gone;
        OpenAndTell(&opener, QUrl::fromLocalFile(page), &box, QStringLiteral("Kivra"), &gone);
    }
    QTest::qWait(1500);
    EXPECT_EQ(box.shown.size(), 2);
}

} // namespace
