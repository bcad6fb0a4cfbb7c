#pragma once

// Running the real program under Xvfb and finding its windows with xdotool.
#include "base/appstate.h"
#include "base/apppaths.h"
#include "store/connection.h"
#include "store/provision.h"
#include "testenv.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace binarytest {

// Runs an X tool and returns its output lines (empty when it failed or ran out of time).
inline QStringList runTool(const QStringList &arguments, int timeoutMs = 30000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The visible windows of `pid` whose title matches `name` (a regular expression).
inline QStringList visibleWindows(qint64 pid, const QString &name)
{
    return runTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), name});
}

inline QStringList visibleKivraWindows(qint64 pid)
{
    return visibleWindows(pid, QStringLiteral("^Kivra$"));
}

// Polls rather than using xdotool's --sync, which gives up with nothing when a window of the
// process comes and goes while it searches (the splash does). Empty on time-out.
inline QStringList waitForVisibleKivraWindows(qint64 pid)
{
    QStringList found;
    if (!QTest::qWaitFor(
            [&] {
                found = visibleKivraWindows(pid);
                return !found.isEmpty();
            },
            20000))
        return {};
    return found;
}

using testenv::Running;

// Return on `window`, which has the keyboard once the pointer is over it.
inline void pressReturnOn(const QString &window)
{
    runTool(
        {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("20"), QStringLiteral("20")});
    runTool({QStringLiteral("key"), QStringLiteral("Return")});
}

// The data folder of this test's XDG_DATA_HOME, provisioned, with endpoints pointing at `service`.
inline AppState provisionedDataFolder(testenv::Service &service)
{
    AppState state;
    ComputeApplicationPaths(state);
    EXPECT_TRUE(QDir().mkpath(state.ResourcesFolder));
    EXPECT_TRUE(service.writeEndpoints(state.ResourcesFolder + QStringLiteral("endpoints.ini")));
    const Result<bool> provisioned = ProvisionDataFolder(state, QStringLiteral(KIVRA_SHARE_DIR));
    EXPECT_TRUE(provisioned) << provisioned.error().toStdString();
    return state;
}

// Adds the signed-in row with `token` (the token itself, or a token store's marker).
inline void addSignedInUser(const AppState &state, const QString &token)
{
    {
        const Result<void> opened = OpenDatabase(state.DatabasePath, QStringLiteral("seed"));
        ASSERT_TRUE(opened) << opened.error().toStdString();
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("seed")));
        query.prepare(QStringLiteral("insert into tblFacebook (strFaceBookID, strFullName, strAccessToken)"
                                     " values ('1', 'Test User', ?)"));
        query.addBindValue(token);
        ASSERT_TRUE(query.exec());
    }
    QSqlDatabase::database(QStringLiteral("seed")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
}

inline bool haveXdotool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

} // namespace binarytest
