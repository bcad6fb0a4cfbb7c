#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands a file or a web address to the desktop's default program, or starts a program of ours.
// The outcome comes later, on the UI thread, since the desktop may refuse only after it started:
// `done` gets an empty text when it worked, otherwise why not (it may run before the call returns).
class DesktopOpener
{
public:
    using Done = std::function<void(const QString &failure)>;

    virtual ~DesktopOpener() = default;
    virtual void openUrl(const QUrl &url, Done done) = 0;
    virtual void startProgram(const QString &program, const QString &workingFolder, Done done) = 0;
};
