#include "base/appstate.h"
#include "base/apppaths.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testenv::Running;

// Runs `cmake --install` of this build tree into `prefix`; empty when it worked, else its output.
QString installInto(const QString &prefix)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KIVRA_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(KIVRA_BUILD_DIR),
                                                        QStringLiteral("--prefix"), prefix, QStringLiteral("--strip")});
    if (!install.waitForFinished(300000)) {
        install.kill();
        install.waitForFinished();
        return QStringLiteral("cmake --install did not finish within 5 minutes");
    }
    const QString output = QString::fromUtf8(install.readAll());
    if (install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
        return QStringLiteral("cmake --install failed:\n") + output;
    return {};
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

// Any visible window of the process: the splash or the sign-in window, whichever is up.
bool hasVisibleWindow(qint64 pid)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), QStringLiteral(".")});
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    return !tool.readAllStandardOutput().trimmed().isEmpty();
}

// The default install holds the program, its library and its shared files; the service emulation,
// the tests and the benchmarks never install with it.
TEST(Install, LaysOutOnlyTheProgramItsLibraryAndItsSharedFiles)
{
    const QString prefix = testenv::makeDir(QStringLiteral("prefix"));
    const QString failure = installInto(prefix);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QStringList files = filesUnder(prefix);
    for (const char *expected :
         {"bin/kivra", "share/kivra/splash.png", "share/applications/kivra.desktop",
          "share/icons/hicolor/scalable/apps/kivra.svg", "share/metainfo/com.morvane.Kivra.metainfo.xml"})
        EXPECT_TRUE(files.contains(QString::fromUtf8(expected))) << expected;
    const QRegularExpression allowed(
        QStringLiteral("^(bin/kivra|lib[^/]*(/[^/]+)?/libzqbutton\\.so\\.1[.0-9]*|share/.+)$"));
    for (const QString &file : files)
        EXPECT_TRUE(allowed.match(file).hasMatch()) << "unexpected installed file " << file.toStdString();
    EXPECT_FALSE(files.filter(QRegularExpression(QStringLiteral("/libzqbutton\\.so\\.1$"))).isEmpty());
    // The desktop integration files install where desktops look, not among the program's resources.
    EXPECT_TRUE(
        files.filter(QRegularExpression(QStringLiteral("^share/kivra/.*(\\.desktop|\\.metainfo\\.xml)$"))).isEmpty());

    // No path of the build or source tree is compiled into the installed program.
    QFile program(prefix + QStringLiteral("/bin/kivra"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    EXPECT_FALSE(bytes.contains(QByteArrayLiteral(KIVRA_BUILD_DIR)));
    EXPECT_FALSE(bytes.contains(QByteArrayLiteral(KIVRA_SOURCE_DIR)));
}

// Installed, then moved elsewhere, the program finds its library and its resources beside itself:
// it provisions a fresh data folder from the installed share folder and shows its first window.
TEST(Install, MovedInstallRunsAndProvisionsFromItsShareFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    const QString staged = testenv::makeDir(QStringLiteral("staged"));
    const QString failure = installInto(staged);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString prefix = testenv::root() + QStringLiteral("/moved prefix");
    ASSERT_TRUE(QDir().rename(staged, prefix));

    // A file only the installed share folder has, so its copy shows where provisioning read from.
    QFile marker(prefix + QStringLiteral("/share/kivra/installed-marker.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("installed\n");
    marker.close();

    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    AppState state;
    ComputeApplicationPaths(state);
    ASSERT_TRUE(QDir().mkpath(state.ResourcesFolder));
    ASSERT_TRUE(service.writeEndpoints(state.ResourcesFolder + QStringLiteral("endpoints.ini")));

    Running kivra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_LIBRARY_PATH")); // the library must be found through the program itself
    kivra.process.setProcessEnvironment(env);
    kivra.process.setWorkingDirectory(testenv::makeDir(QStringLiteral("cwd")));
    kivra.process.setProcessChannelMode(QProcess::ForwardedChannels);
    kivra.process.start(prefix + QStringLiteral("/bin/kivra"));
    ASSERT_TRUE(kivra.process.waitForStarted()) << kivra.process.errorString().toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(state.DatabasePath); }, 60000))
        << "no database at " << state.DatabasePath.toStdString();
    EXPECT_TRUE(QFileInfo::exists(state.ResourcesFolder + QStringLiteral("installed-marker.txt")));
    EXPECT_TRUE(QFileInfo::exists(state.ResourcesFolder + QStringLiteral("splash.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasVisibleWindow(kivra.process.processId()); }, 30000));
    EXPECT_EQ(kivra.process.state(), QProcess::Running);
}

} // namespace
