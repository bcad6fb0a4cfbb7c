#pragma once

// A stand-in for the desktop's opener: records what windows hand it and answers at once, with
// success or with the failure a test sets.
#include "base/roles/desktopopener.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class RecordingOpener final : public DesktopOpener
{
public:
    void openUrl(const QUrl &url, Done done) override
    {
        opened << url;
        if (done)
            done(failure);
    }
    void startProgram(const QString &program, const QString &workingFolder, Done done) override
    {
        started << program << workingFolder;
        if (done)
            done(failure);
    }
    // The files among the opened addresses, as paths.
    QStringList openedFiles() const
    {
        QStringList files;
        for (const QUrl &url : opened)
            if (url.isLocalFile())
                files << url.toLocalFile();
        return files;
    }

    QString failure; // empty: everything opens
    QList<QUrl> opened;
    QStringList started;
};
