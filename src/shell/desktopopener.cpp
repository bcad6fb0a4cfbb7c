/*
 * Runs xdg-open or a program through a QProcess whose output goes nowhere and whose errors go to a
 * temporary file. Its outcome becomes exactly one callback: empty text for success, or a reason.
 * The handlers inside run share a Report, so whichever comes first of a failed start, the finish
 * or the settle timer decides the result. Helpers build the texts the user sees from that reason.
 * OpenAndTell logs each failure and passes it on, unless its context object has been destroyed.
 */
#include "desktopopener.h"

#include "base/messages.h"
#include "base/roles/usermessagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcOpen, "kivra.shell.open")

// What xdg-open's statuses mean (its manual page).
QString statusMeaning(int status)
{
    // Statuses 1 to 4 get their fixed meanings. Any other status, such as 5, becomes "it ended
    // with status 5".
    switch (status) {
    case 1:
        return QStringLiteral("the request was not understood");
    case 2:
        return QStringLiteral("the file does not exist");
    case 3:
        return QStringLiteral("no program for it was found");
    case 4:
        return QStringLiteral("the program for it failed");
    default:
        return QStringLiteral("it ended with status %1").arg(status);
    }
}

// The last line the process wrote to its error output, shortened.
QString lastErrorLine(const QString &file)
{
    QFile errors(file);
    if (!errors.open(QIODevice::ReadOnly))
        return {};
    // Only the last 4096 bytes are read, so a long error output costs a bounded read. The first
    // line of that tail may be cut, but only the last line is used.
    if (errors.size() > 4096)
        errors.seek(errors.size() - 4096);
    const QByteArray tail = errors.readAll();
    const QStringList lines = QString::fromLocal8Bit(tail).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Walks back from the end past lines that are blank after trimming. For example, "warn\nno
    // handler\n  \n" gives "no handler".
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty())
            return line.left(300);
    }
    return {};
}

// Runs `program` and reports once: its start failing, its end before `settleMs`, or its still
// running then. The error output goes to a file rather than a pipe: a process that outlives the
// program must not die writing to a closed pipe.
void run(const QString &program, const QStringList &arguments, const QString &workingFolder, int settleMs,
         DesktopOpener::Done done, bool statusesOfXdgOpen)
{
    // The process has no parent. It deletes itself through deleteLater once it fails to start or
    // finishes, so one still running after the settle time lives on until it ends.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    // Input and output are tied to the null device, so the process has no pipe to block on or to
    // lose.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QString errorFile;
    {
        // Auto-remove is off so the file outlives this scope for the child to write to; cleanUp
        // removes it later. If the file cannot be opened, error output is discarded and no error
        // line is added to the failure.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kivra-open-XXXXXX"));
        file.setAutoRemove(false);
        if (file.open()) {
            errorFile = file.fileName();
            process->setStandardErrorFile(errorFile);
        } else {
            process->setStandardErrorFile(QProcess::nullDevice());
        }
    }
    struct Report
    {
        bool given = false;
        DesktopOpener::Done done;
        QString errorFile;
    };
    // The three handlers share this Report. Its given flag lets only the first of them call done.
    auto report = std::make_shared<Report>(Report{false, std::move(done), errorFile});
    const auto give = [report](const QString &failure) {
        if (report->given)
            return;
        report->given = true;
        if (report->done)
            report->done(failure);
    };
    const auto cleanUp = [report] {
        if (!report->errorFile.isEmpty())
            QFile::remove(report->errorFile);
    };

    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, give, cleanUp](QProcess::ProcessError error) {
            // Only a failed start is handled here; a crash reaches finished as a CrashExit.
            if (error != QProcess::FailedToStart)
                return;
            give(QStringLiteral("%1 could not be started: %2").arg(process->program(), process->errorString()));
            cleanUp();
            // A process that never started does not finish, so this handler removes the file and
            // deletes the process itself.
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::finished, process,
                     [process, give, cleanUp, report, statusesOfXdgOpen](int status, QProcess::ExitStatus how) {
                         // For status 0 with a normal exit, the failure stays empty, and give
                         // passes that on as success.
                         QString failure;
                         if (how == QProcess::CrashExit) {
                             failure = QStringLiteral("%1 stopped unexpectedly").arg(process->program());
                         } else if (status != 0) {
                             // For example, xdg-open ending with status 3 whose last error line is
                             // "no handler" gives "no program for it was found (no handler)".
                             failure = statusesOfXdgOpen
                                           ? statusMeaning(status)
                                           : QStringLiteral("it ended at once with status %1").arg(status);
                             if (const QString said = lastErrorLine(report->errorFile); !said.isEmpty())
                                 failure += QStringLiteral(" (") + said + QLatin1Char(')');
                         }
                         // If the settle timer has already reported, this give does nothing, but
                         // the file is still removed and the process deleted.
                         give(failure);
                         cleanUp();
                         process->deleteLater();
                     });
    // The process is the timer's context, so the timer is dropped if the process is deleted first.
    // If it fires first, success is reported while the process runs on.
    QTimer::singleShot(settleMs, process, [give] { give(QString()); });
    // Every handler is connected before the start, so no outcome is missed.
    process->start();
}

} // namespace

void SystemDesktopOpener::openUrl(const QUrl &url, Done done)
{
    // A missing local file fails at once with the same text as xdg-open's status 2, and no process
    // is started.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        if (done)
            done(QStringLiteral("the file does not exist"));
        return;
    }
    // A local file is passed as a path; any other address is passed fully encoded.
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // True selects xdg-open's status meanings; startProgram passes false for generic texts and no
    // arguments.
    run(m_opener, {target}, QString(), m_settleMs, std::move(done), true);
}

void SystemDesktopOpener::startProgram(const QString &program, const QString &workingFolder, Done done)
{
    run(program, {}, workingFolder, m_settleMs, std::move(done), false);
}

DesktopOpener &SystemOpener()
{
    // A function-local static, created on first use and shared by every caller.
    static SystemDesktopOpener opener;
    return opener;
}

QString OpenFailureText(const QUrl &url, const QString &failure)
{
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        // For example, /home/u/a.pdf is named as a.pdf, in the folder /home/u.
        return QStringLiteral(
                   "The file %1 could not be opened with its default program: %2.\n\nIt is in the folder %3.")
            .arg(QDir::toNativeSeparators(file.fileName()), failure, QDir::toNativeSeparators(file.absolutePath()));
    }
    return QStringLiteral("The address %1 could not be opened in the default web browser: %2.")
        .arg(url.toDisplayString(), failure);
}

QString StartFailureText(const QString &program, const QString &failure)
{
    const QFileInfo file(program);
    return QStringLiteral("The program %1 could not be started: %2.\n\nIt is in the folder %3.")
        .arg(file.fileName(), failure, QDir::toNativeSeparators(file.absolutePath()));
}

void OpenAndTell(DesktopOpener *opener, const QUrl &url, QObject *context, std::function<void(const QString &)> tell)
{
    DesktopOpener &use = opener ? *opener : SystemOpener();
    // The guarded flag records whether a context was given, because a null QPointer cannot tell
    // "never given" apart from "destroyed".
    const bool guarded = context != nullptr;
    QPointer<QObject> alive(context);
    // The callback may run long after this function returns, so it holds its own copies of the
    // address, the guard and tell.
    use.openUrl(url, [url, guarded, alive, tell = std::move(tell)](const QString &failure) {
        // Success is silent.
        if (failure.isEmpty())
            return;
        // The log leaves out the query, while the text shown to the user keeps the full address.
        qCWarning(lcOpen) << "not opened:" << url.toDisplayString(QUrl::RemoveQuery) << failure;
        if ((guarded && !alive) || !tell)
            return;
        tell(OpenFailureText(url, failure));
    });
}

void OpenAndTell(DesktopOpener *opener, const QUrl &url, UserMessageBox *messageBox, const QString &title,
                 QObject *context)
{
    OpenAndTell(opener, url, context, [messageBox, title](const QString &text) {
        // With no message box nothing is shown, but the failure has already been logged.
        if (messageBox)
            messageBox->showMessage(text, MsgStyle::Exclamation, title);
    });
}
