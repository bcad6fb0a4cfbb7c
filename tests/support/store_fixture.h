/*
 * Builds an AppState pointed at a fresh data folder and an ErrorReporter wired to two recording
 * windows. A test can drive the store and then read what would have been shown. Each time the
 * error window shows a report, it also copies the text of the log files as they are at that
 * moment. The message box records every message and returns a set answer.
 */
#pragma once

#include "base/appstate.h"
#include "base/errorreport.h"
#include "base/roles/usermessagebox.h"
#include "base/roles/errorwindow.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// Stand-ins for the windows the store reports through.
struct RecordingErrorWindow final : ErrorWindow
{
    QStringList reports;
    QString logPathAtShow; // the log's content when the window was shown
    QString logFolder;
    QString logAtShow;
    void showError(const QString &report) override
    {
        reports << report;
        // logFolder has to end with "/", because file names are appended to it directly; the
        // fixture sets it that way.
        const QStringList files = QDir(logFolder).entryList(QDir::Files);
        // Only the logs from the latest showing are kept; every report replaces the earlier copy.
        logAtShow.clear();
        for (const QString &f : files) {
            QFile file(logFolder + f);
            if (file.open(QIODevice::ReadOnly))
                logAtShow += QString::fromLocal8Bit(file.readAll());
        }
    }
};

struct RecordingMessageBox final : UserMessageBox
{
    struct Shown
    {
        QString text;
        int style;
        QString title;
    };
    QList<Shown> shown;
    // Returned as a MsgAnswer for every message; it stays 1 unless the test changes it.
    int answer = 1;
    MsgAnswer showMessage(const QString &text, MessageStyle style, const QString &title) override
    {
        shown.append({text, style.flags(), title});
        return MsgAnswer(answer);
    }
};

// An AppState whose DataFolder is a fresh temporary folder, with recording windows.
struct StoreFixture
{
    AppState state;
    RecordingErrorWindow errors;
    RecordingMessageBox boxes;
    // Declared after state, boxes and errors, so those are built before the reporter that takes
    // them.
    ErrorReporter reporter{state, &boxes, &errors};

    StoreFixture()
    {
        // Every path ends with "/" and lies under a new makeDir folder, so tests in one process
        // never share data files.
        state.DataFolder = testenv::makeDir(QStringLiteral("data")) + QStringLiteral("/");
        state.ResourcesFolder = state.DataFolder + QStringLiteral("Resources/");
        state.OfflineFolder = state.DataFolder + QStringLiteral("Resources/Offline/");
        state.DatabasePath = state.DataFolder + QStringLiteral("Data/KivraPhoto.db");
        errors.logFolder = state.DataFolder + QStringLiteral("log/");
    }
};
