// The real program's terminal: the page engine's start-up report (GL type, surface, start
// parameters) stays out of it unless asked for with --verbose or QT_LOGGING_RULES.
#include "binary_support.h"

#include <QDir>
#include <QFile>

namespace {

using namespace binarytest;

// True once a page engine helper process runs under `pid`: the engine has started by then.
bool engineRuns(qint64 pid)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLocal8Bit(stat.readAll());
        // "pid (comm) state ppid ...": the name may hold blanks, so read after its closing bracket.
        const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        const QStringList after = text.mid(close + 2).split(QLatin1Char(' '));
        if (after.size() > 1 && after.at(1).toLongLong() == pid && text.contains(QStringLiteral("QtWebEngine")))
            return true;
    }
    return false;
}

struct Case
{
    const char *name;
    QStringList arguments;
    QString loggingRules; // QT_LOGGING_RULES, none when empty
    bool reportShown;
};

TEST(EngineLogBinary, TheEnginesStartReportShowsOnlyWhenAskedFor)
{
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    const AppState state = provisionedDataFolder(service);
    addSignedInUser(state, service.token());

    const Case cases[] = {
        {"plain start", {}, {}, false},
        {"--verbose", {QStringLiteral("--verbose")}, {}, true},
        {"QT_LOGGING_RULES", {}, QStringLiteral("qt.webenginecontext.info=true"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!c.loggingRules.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), c.loggingRules);
        Running kivra;
        kivra.process.setProcessEnvironment(env);
        kivra.process.start(QStringLiteral(KIVRA_EXE), c.arguments);
        ASSERT_TRUE(kivra.process.waitForStarted());
        QByteArray errors;
        const qint64 pid = kivra.process.processId();
        // The main window with its gallery starts the engine: its helper process shows it has.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            errors += kivra.process.readAllStandardError();
            return engineRuns(pid) && (!c.reportShown || errors.contains("Init Parameters"));
        }, 120000)) << "windows: " << visibleKivraWindows(pid).join(u' ').toStdString() << "\n" << errors.toStdString();
        kivra.process.terminate();
        ASSERT_TRUE(kivra.process.waitForFinished(15000));
        errors += kivra.process.readAllStandardError();
        EXPECT_EQ(errors.contains("GL Type"), c.reportShown) << errors.toStdString();
        EXPECT_EQ(errors.contains("Init Parameters"), c.reportShown) << errors.toStdString();
    }
}

} // namespace
