/*
 * Builds the settings dialog: a white, frameless, fixed-size window with a title bar, a menu
 * column of zqButtons that switches a stack of six pages, and OK and Close buttons. On
 * construction every page loads the options read from storage, and the Startup page is shown. OK
 * checks the download folder, lets each page write its part into a fresh ToolsOptions, saves it
 * and keeps the result for savedOptions. While the maintenance page reports a run, lockForRun
 * disables every way out, and reject and closeEvent refuse to close.
 */
#include "frmsettings.h"

#include "base/appstate.h"
#include "base/errorreport.h"
#include "base/twips.h"
#include "browser/settingsaboutpage.h"
#include "browser/settingsdownloadpage.h"
#include "browser/settingshtmlpage.h"
#include "browser/settingsmaintenancepage.h"
#include "browser/settingsmenu.h"
#include "browser/settingsmiscpage.h"
#include "browser/settingsstartuppage.h"
#include "shell/titlebar.h"
#include "shell/windowhelpers.h"
#include "zqbutton/zqbutton.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QPainter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Indexed by page number, so the order must match the Page enum and m_pages; the menu loop reads
// entries 0 to PageCount-1.
const char *const kMenuCaptions[] = {"Startup", "Download",        "Create HTML Page",
                                     "About",   "Sys Maintenance", "Miscellaneous"};
} // namespace

frmSettings::frmSettings(const AppState &state, ErrorReporter &reporter, QWidget *parent, FolderPicker *picker)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_reporter(reporter), m_doneNotice(state),
      m_messages(&m_messageBox, &m_doneNotice, reporter),
      m_titleBar(new TitleBar(QStringLiteral("Settings and More"), true, this)), m_stack(new QStackedWidget(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings and More"));
    // Colours by palette and painting, not a style sheet: a style sheet on the window would fix
    // the menu buttons' fonts at their first polish.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedSize(TwipsToPixels(9900), TwipsToPixels(5400));

    // These two pages are also kept in their own fields because ok needs the folder box and reject
    // and closeEvent ask whether maintenance is running.
    m_download = new SettingsDownloadPage(m_stack, picker);
    m_maintenance = new SettingsMaintenancePage(state, reporter, m_messages, m_messageBox, m_stack);
    // The list order is the stack index order and matches Page, so selectPage(Download) shows the
    // download page at index 1.
    m_pages = {new SettingsStartupPage(m_stack),      m_download,    new SettingsHtmlPage(m_stack),
               new SettingsAboutPage(state, m_stack), m_maintenance, new SettingsMiscPage(m_stack)};
    for (SettingsPage *page : std::as_const(m_pages))
        m_stack->addWidget(page);

    auto *menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("Menu"));
    auto *menuLayout = new QVBoxLayout(menu);
    menuLayout->setContentsMargins(0, 8, 0, 8);
    menuLayout->setSpacing(0);
    for (int page = 0; page < PageCount; ++page) {
        auto *button = new zqButton(menu);
        button->setObjectName(QStringLiteral("cmdMenu%1").arg(page));
        button->setCaption(QString::fromLatin1(kMenuCaptions[page]));
        button->setFixedHeight(TwipsToPixels(450));
        // The page index is captured by value, so each button selects its own page.
        connect(button, &zqButton::Click, this, [this, page] { selectPage(page); });
        menuLayout->addWidget(button);
        m_menu << button;
    }
    menuLayout->addStretch(1);
    menu->setFixedWidth(TwipsToPixels(2400));

    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // As the default button, OK is the one Enter presses.
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 6, 12, 10);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(menu);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    rule->setStyleSheet(QStringLiteral("color: rgb(214,220,233);"));
    middle->addWidget(rule);
    middle->addWidget(m_stack, 1);
    auto *layout = new QVBoxLayout(this);
    // The one-pixel margin leaves room for the border drawn in paintEvent.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &frmSettings::ok);
    connect(m_close, &QPushButton::clicked, this, &frmSettings::reject);
    connect(m_titleBar, &TitleBar::closeClicked, this, &frmSettings::reject);
    connect(m_maintenance, &SettingsMaintenancePage::runningChanged, this, &frmSettings::lockForRun);

    // When reading gives no row, every page starts from the initial values instead.
    clsToolsOptions reader(reporter);
    const ToolsOptions options = reader.rsToolsOptionsDetails().value_or(ToolsOptions::initialValues());
    for (SettingsPage *page : std::as_const(m_pages))
        page->load(options);
    selectPage(Startup);
    CenterWindow(this);
}

void frmSettings::selectPage(int page)
{
    // Every button's look is set again, with only the one at the chosen index marked;
    // selectPage(4) marks cmdMenu4 and shows the maintenance page.
    for (int i = 0; i < m_menu.size(); ++i)
        ApplySettingsMenuLook(m_menu[i], i == page);
    m_stack->setCurrentIndex(page);
}

int frmSettings::currentPage() const
{
    return m_stack->currentIndex();
}

void frmSettings::ok()
{
    QLineEdit *folderBox = m_download->folderBox();
    // An empty or blank-only folder shows a message, puts focus back in the box and saves nothing.
    const QString folder = folderBox->text().trimmed();
    if (folder.isEmpty()) {
        m_messages.funcMessageDisplay(Msg::ChooseDefaultFolder, MsgStyle::Information, m_state.AppTitle);
        byteSetFocus(folderBox);
        return;
    }
    // For example "C:/Downloads" is tested as "C:/Downloads/", while "C:/Downloads/" is tested
    // unchanged.
    const QString withSlash = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!QFileInfo(withSlash).isDir()) {
        m_messages.funcMessageDisplay(Msg::InvalidFolder, MsgStyle::Information, m_state.AppTitle);
        return;
    }
    // Each page fills its own fields in m_pages order; the folder assignment below comes after, so
    // the trimmed text wins over what the download page stored.
    ToolsOptions options;
    for (SettingsPage *page : std::as_const(m_pages))
        page->store(options);
    // Stored as typed: the slash was only for the existence test.
    options.DefaultFolderChar = folder;
    // On a failed save the error is reported and the dialog stays open with m_saved unchanged, so
    // a later Close leaves ShowSettings returning empty.
    if (const Result<void> saved = SaveToolsOptions(options); !saved) {
        m_reporter.ReportError(QStringLiteral("frmSettings"), QStringLiteral("frmSettings"),
                               QStringLiteral("cmdOK_Click"), 1, saved.error(), QStringLiteral("SQLite"));
        return;
    }
    // Set only after a successful save, just before the dialog is accepted.
    m_saved = options;
    accept();
}

void frmSettings::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(55, 84, 142));
    // Shrunk by one pixel so the right and bottom edges of the border fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSettings::lockForRun(bool running)
{
    m_ok->setEnabled(!running);
    m_close->setEnabled(!running);
    // The title bar may give no close button, hence the check before disabling it.
    if (m_titleBar->closeButton())
        m_titleBar->closeButton()->setEnabled(!running);
    for (zqButton *button : std::as_const(m_menu))
        button->setEnabled(!running);
}

void frmSettings::reject()
{
    // The window stays while a maintenance run goes on (Escape included).
    if (!m_maintenance->isRunning())
        QDialog::reject();
}

void frmSettings::closeEvent(QCloseEvent *event)
{
    // A close asked for by the window system is ignored during a run, as reject ignores Close and
    // Escape.
    if (m_maintenance->isRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

std::optional<ToolsOptions> ShowSettings(const AppState &state, ErrorReporter &reporter, QWidget *parent,
                                         FolderPicker *picker)
{
    // exec blocks until accept or reject, and the saved options are read before the window on the
    // stack is destroyed.
    frmSettings window(state, reporter, parent, picker);
    window.exec();
    return window.savedOptions();
}
