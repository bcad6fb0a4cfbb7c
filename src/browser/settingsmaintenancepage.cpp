/*
 * Runs the maintenance sequence from the settings page: a database check, a folder check and a
 * compaction, each named on the status line and counted on a three-step meter. The same button
 * starts a run and, while its text reads Cancel, asks whether to cancel. The run keeps processing
 * events between steps, so that question is answered while run() is still on the stack.
 * m_cancelled is read after each event pass to stop the steps still to come, and m_running keeps a
 * second run from starting inside the first.
 */
#include "settingsmaintenancepage.h"

#include "base/appstate.h"
#include "base/errorreport.h"
#include "base/eventbudget.h"
#include "base/filehelpers.h"
#include "base/messages.h"
#include "base/programend.h"
#include "base/roles/usermessagebox.h"
#include "base/waitwithoutinput.h"
#include "store/maintenance.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The button's text doubles as the run state in StartSystemMaint, so the label and that comparison
// must use these same strings.
const QString kStart = QStringLiteral("Start");
const QString kCancel = QStringLiteral("Cancel");
// The pause after each finished step, in milliseconds.
constexpr int kStepPauseMs = 500;
} // namespace

SettingsMaintenancePage::SettingsMaintenancePage(const AppState &state, ErrorReporter &reporter,
                                                 MessageDisplay &messages, UserMessageBox &messageBox, QWidget *parent)
    : SettingsPage(QStringLiteral("System Maintenance"), parent), m_state(state), m_reporter(reporter),
      m_messages(messages), m_messageBox(messageBox), m_start(new QPushButton(kStart, this)),
      m_meter(new QProgressBar(this)), m_status(new QLabel(this))
{
    addText(QStringLiteral("It is recommended to carry out this activity periodically. Click Start to begin. This "
                           "activity may take a while. Please be patient."));
    m_start->setObjectName(QStringLiteral("cmdStart"));
    m_start->setFixedWidth(90);
    body()->addWidget(m_start);
    m_meter->setObjectName(QStringLiteral("Meter"));
    m_meter->setTextVisible(false);
    m_meter->hide();
    body()->addWidget(m_meter);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    body()->addWidget(m_status);
    body()->addStretch(1);
    connect(m_start, &QPushButton::clicked, this, &SettingsMaintenancePage::StartSystemMaint);
}

void SettingsMaintenancePage::StartSystemMaint()
{
    // Any text other than Start means a run is being shown.
    if (m_start->text() != kStart) {
        if (m_messages.funcMessageDisplay(Msg::AreYouSure, MsgStyle::YesNo + MsgStyle::Question, m_state.AppTitle)
            != MsgResult::Yes)
            return;
        // The steps still to come are left out as well, not only the display reset.
        m_cancelled = true;
        // The display is reset at once, and run() then skips its own reset.
        resetDisplay();
        return;
    }
    // A Start pressed in the moment between a confirmed Cancel and the run noticing it.
    if (m_running)
        return;
    run();
}

void SettingsMaintenancePage::run()
{
    m_running = true;
    m_cancelled = false;
    m_start->setText(kCancel);
    // Three steps give a range of 0 to 3, one count per finished step.
    m_meter->setRange(0, 3);
    m_meter->setValue(0);
    m_meter->show();
    emit runningChanged(true);

    // The && chain short-circuits: a step that fails or sees a cancel stops every later step.
    const bool finished = step(QStringLiteral("Checking Database..."), [this] { return byteDatabaseCheck(); })
                          && step(QStringLiteral("Checking Folders (Resources)..."), [this] { return checkFolders(); })
                          && step(QStringLiteral("Compacting Database..."), [this] { return compact(); });
    // A Cancel clicked during the last pause is heard before "Done!".
    RunPendingEvents();
    // After a confirmed cancel, resetDisplay has already run.
    if (!m_cancelled)
        resetDisplay();
    m_running = false;
    emit runningChanged(false);
    // "Done!" appears only when all three steps succeeded and no cancel came.
    if (finished && !m_cancelled)
        m_messages.funcMessageDisplay(Msg::Done, MsgStyle::OK, QString());
}

bool SettingsMaintenancePage::step(const QString &status, const std::function<bool()> &work)
{
    m_status->setText(status);
    // Events run before the work, so the status text is painted and a pending Cancel is heard
    // before the step begins.
    RunPendingEvents();
    if (m_cancelled || !work())
        return false;
    m_meter->setValue(m_meter->value() + 1);
    WaitWithoutInput(kStepPauseMs);
    // Read again after the pause, so a cancellation that came in while this step ran stops the run
    // here.
    return !m_cancelled;
}

bool SettingsMaintenancePage::byteDatabaseCheck()
{
    // A missing database file ends the program after the message. False is still returned so the
    // chain stops.
    if (!FileExists(m_state.DatabasePath)) {
        m_messages.funcMessageDisplay(Msg::NoDataFolder, MsgStyle::Information, m_state.AppTitle);
        EndProgram(0);
        return false;
    }
    const Result<void> opens = CheckDatabaseOpens(m_state.DatabasePath);
    if (opens)
        return true;
    const Failure &error = opens.failure();
    m_reporter.ReportError(QStringLiteral("System Maintenance"), QStringLiteral("frmSettings"),
                           QStringLiteral("byteDatabaseCheck"), error.number, error.description, error.source);
    return false;
}

bool SettingsMaintenancePage::checkFolders()
{
    const QString previous = QDir::currentPath();
    // Each folder is entered only to test that it exists and can be entered; the previous
    // directory is restored whatever the result. AppFolder is tried only after ResourcesFolder
    // succeeds.
    const bool found = QDir::setCurrent(m_state.ResourcesFolder) && QDir::setCurrent(m_state.AppFolder);
    QDir::setCurrent(previous);
    if (found)
        return true;
    m_messages.funcMessageDisplay(Msg::NoResourcesFolder, MsgStyle::Critical, QString());
    EndProgram(0);
    return false;
}

bool SettingsMaintenancePage::compact()
{
    const Result<void> compacted = CompactAppDatabase(m_state, m_reporter);
    if (compacted)
        return true;
    const Failure &error = compacted.failure();
    // The failure number chooses how the user is told. Every branch falls through to return false,
    // so "Done!" never follows a failed compaction.
    switch (error.number) {
    case 0: // compacted, but reopening failed: the error reporter has shown it
        break;
    case kCompactNotADatabase:
        // Answering No ends the program; Yes goes on, without "Done!".
        if (m_messages.funcMessageDisplay(Msg::CannotRepairDatabase, MsgStyle::YesNo + MsgStyle::Question,
                                          m_state.AppTitle)
            == MsgResult::No)
            EndProgram(0);
        break;
    case kCompactDatabaseInUse:
        m_messages.funcMessageDisplay(Msg::DatabaseInUse, MsgStyle::OK + MsgStyle::Exclamation, QString());
        break;
    default:
        // Said plainly rather than followed by "Done!": the database is as it was, only not compacted.
        m_reporter.LogError(ErrorDetails{QStringLiteral("System Maintenance"), QStringLiteral("frmSettings"),
                                         QStringLiteral("Compaction"), error.number, error.description, error.source});
        m_messageBox.showMessage(QStringLiteral("The database could not be compacted. It was left as it was.\n\n")
                                     + error.description,
                                 MsgStyle::OK + MsgStyle::Exclamation, m_state.AppTitle);
        break;
    }
    return false;
}

void SettingsMaintenancePage::resetDisplay()
{
    m_status->clear();
    m_meter->hide();
    m_start->setText(kStart);
}
