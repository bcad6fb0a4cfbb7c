#pragma once

#include "base/messages.h"
#include "shell/frmmsgautoclose.h"
#include "shell/messagebox.h"
#include "store/options.h"

#include <QDialog>
#include <QList>

#include <optional>

class ErrorReporter;
class FolderPicker;
class QPushButton;
class QStackedWidget;
class SettingsDownloadPage;
class SettingsMaintenancePage;
class SettingsPage;
class TitleBar;
class zqButton;
struct AppState;

// "Settings and More": the options of the tblOption row on six pages picked from a menu column,
// and the system maintenance run. OK checks the download folder and saves all options at once;
// Close and the title bar's close button leave without saving.
class frmSettings final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSettings)
public:
    enum Page { Startup, Download, CreateHtmlPage, About, SysMaintenance, Miscellaneous, PageCount };

    // `picker` asks for the download folder (the folder dialog when null).
    frmSettings(const AppState &state, ErrorReporter &reporter, QWidget *parent = nullptr,
                FolderPicker *picker = nullptr);

    void selectPage(int page);
    int currentPage() const;
    // The options written by OK; empty while nothing was saved.
    const std::optional<ToolsOptions> &savedOptions() const { return m_saved; }

    zqButton *menuButton(int page) const { return m_menu.value(page); }
    SettingsMaintenancePage *maintenancePage() const { return m_maintenance; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ok();
    void lockForRun(bool running);

    const AppState &m_state;
    ErrorReporter &m_reporter;
    WidgetMessageBox m_messageBox{this};
    DoneNoticeWindow m_doneNotice;
    MessageDisplay m_messages;
    TitleBar *m_titleBar = nullptr;
    QList<zqButton *> m_menu;
    QList<SettingsPage *> m_pages;
    QStackedWidget *m_stack = nullptr;
    SettingsDownloadPage *m_download = nullptr;
    SettingsMaintenancePage *m_maintenance = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_close = nullptr;
    std::optional<ToolsOptions> m_saved;
};

// Opens the settings window modally over `parent` (the main window) and returns once it has
// closed. The result holds the options when the user saved them with OK, so the caller can take
// over blnAlbumsUpdatePrompt as its AlbumsUpdatePrompt copy; it is empty after Close. A
// maintenance run inside may close and reopen AppDatabase, and may end the program (messages 534,
// 169, 535, and the error window).
std::optional<ToolsOptions> ShowSettings(const AppState &state, ErrorReporter &reporter, QWidget *parent,
                                         FolderPicker *picker = nullptr);
