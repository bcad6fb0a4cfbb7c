#pragma once

#include "base/roles/desktopopener.h"

#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class UserMessageBox;

// The desktop's own opener: `xdg-open` for files and addresses, the program itself for a program.
// A run counts as opened when it ends with status 0, or is still running after settleMs (a
// default program that stays in front, as some browsers do under xdg-open); a start that fails, a
// non-zero status or a crash before then is a failure with its reason. Started processes are left
// running when the program ends.
class SystemDesktopOpener final : public DesktopOpener
{
public:
    static constexpr int DefaultSettleMs = 8000;

    // `opener` is the command given the file or address, found on the PATH.
    explicit SystemDesktopOpener(QString opener = QStringLiteral("xdg-open"), int settleMs = DefaultSettleMs)
        : m_opener(std::move(opener)), m_settleMs(settleMs)
    {}

    void openUrl(const QUrl &url, Done done) override;
    void startProgram(const QString &program, const QString &workingFolder, Done done) override;

private:
    QString m_opener;
    int m_settleMs = DefaultSettleMs;
};

// The opener of the run for windows given none.
DesktopOpener &SystemOpener();

// What the user is told: what could not be opened or started, why, and for a file where it is.
QString OpenFailureText(const QUrl &url, const QString &failure);
QString StartFailureText(const QString &program, const QString &failure);

// Opens `url` with `opener` (the run's when null); a failure is logged and shown in `messageBox`
// under `title`, unless `context` (when given) is gone by then.
void OpenAndTell(DesktopOpener *opener, const QUrl &url, UserMessageBox *messageBox, const QString &title,
                 QObject *context);
// The same with the message handed to `tell`.
void OpenAndTell(DesktopOpener *opener, const QUrl &url, QObject *context, std::function<void(const QString &)> tell);
