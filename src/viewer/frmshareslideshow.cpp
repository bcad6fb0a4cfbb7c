/*
 * Builds the modal, frameless "Create HTML Page" dialog: a save path with a Browse button, four
 * include checkboxes, and an Options / Create / Cancel row. Browse fills the path from a save
 * dialog, or from one queued test answer. Create refuses an empty path, otherwise pops a two-item
 * menu above its button. Picking release or hold copies the path and the ticks into `m_choice` and
 * accepts, so `choice()` only has a value after that path. Options only calls the callback it was
 * given; the dialog reads nothing back from it.
 */
#include "frmshareslideshow.h"

#include "base/appstate.h"
#include "base/clock.h"
#include "base/filehelpers.h"
#include "base/twips.h"
#include "shell/messagebox.h"
#include "shell/titlebar.h"
#include "shell/windowhelpers.h"
#include "viewer/exportmedia.h"
#include "viewer/headerfooterrules.h"
#include "zqbutton/zqbutton.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Outer optional: whether a test answer is queued. Inner optional: nullopt means the queued answer
// is a cancel. Each answer is used by one `browse()` call only.
std::optional<std::optional<QString>> g_nextSaveAnswer;

// The desktop, as special folder 16.
constexpr int kDesktopFolder = 16;

// The shared look for Browse, Create and Cancel; an empty `tip` leaves the tooltip unset.
zqButton *makeButton(const char *name, const QString &caption, const QString &tip, QWidget *parent)
{
    auto *button = new zqButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCaption(caption);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    // The height is given in twips and converted, so it follows the screen's pixel density.
    button->setFixedHeight(TwipsToPixels(375));
    return button;
}

QCheckBox *makeCheck(const char *name, const QString &caption, bool ticked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(ticked);
    return box;
}

} // namespace

// Replaces any answer still queued; it is not a queue of several answers.
void frmShareSlideshow::setNextSaveAnswer(const std::optional<QString> &path)
{
    g_nextSaveAnswer = path;
}

frmShareSlideshow::frmShareSlideshow(const AppState &state, std::function<void()> openOptions, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_openOptions(std::move(openOptions)),
      m_titleBar(new TitleBar(QStringLiteral("Create HTML Page"), true, this))
{
    setObjectName(QStringLiteral("frmShareSlideshow"));
    setWindowTitle(QStringLiteral("Create HTML Page"));
    setModal(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedWidth(TwipsToPixels(6600));
    m_titleBar->closeButton()->setToolTip(QStringLiteral("Close"));

    auto *intro = new QLabel(
        QStringLiteral(
            "Kivra offers you several options to customize the HTML Page. Uncheck the items below that you do not "
            "want to include as part of the HTML Page. Click Options to modify the Header/Footer etc."),
        this);
    intro->setObjectName(QStringLiteral("Label2"));
    intro->setWordWrap(true);
    auto *where = new QLabel(QStringLiteral("Select the location to save the HTML Page:"), this);
    where->setObjectName(QStringLiteral("Label1"));

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtPath"));
    auto *browse = makeButton("btnBrowse", QStringLiteral("..."), QStringLiteral("Browse"), this);
    browse->setFixedWidth(TwipsToPixels(450));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);

    auto *include = new QLabel(QStringLiteral("Include:"), this);
    include->setObjectName(QStringLiteral("lblMsg"));
    m_caption = makeCheck("chkCaption", QStringLiteral(" Photo Caption"), true, this);
    m_comment = makeCheck("chkComment", QStringLiteral(" User Comments "), false, this);
    m_profile = makeCheck("chkIncludeProfile", QStringLiteral(" Facebook Profile Image"), true, this);
    m_embed = makeCheck("chkEmbedPhotos", QStringLiteral(" Put the photos in the page"), false, this);
    m_embed->setToolTip(QStringLiteral("The page then works without the service and without a connection."));
    // Integer division in whole MB drops any remainder, so a limit of 5.5 MB reads as 5.
    auto *embedNote = new QLabel(
        QStringLiteral("Up to %1 MB of photos go into the page itself; more go into a folder beside the page.")
            .arg(ExportMedia::kEmbedLimitBytes / (1024 * 1024)),
        this);
    embedNote->setObjectName(QStringLiteral("lblEmbedLimit"));
    embedNote->setWordWrap(true);

    // The row must be built before the menu is wired, because `create()` places the menu against
    // `m_send`, which is set inside it.
    QWidget *bottom = makeButtonRow();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuDropOK"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->addWidget(intro);
    body->addSpacing(6);
    body->addWidget(where);
    body->addLayout(pathRow);
    body->addSpacing(6);
    body->addWidget(include);
    body->addWidget(m_caption);
    body->addWidget(m_comment);
    body->addWidget(m_profile);
    body->addWidget(m_embed);
    body->addWidget(embedNote);
    body->addSpacing(8);
    body->addWidget(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addLayout(body);

    connect(browse, &zqButton::Click, this, &frmShareSlideshow::browse);
    connect(m_titleBar, &TitleBar::closeClicked, this, &QDialog::reject);
    // The action's data holds the `CreateItem` value as an int; `createItemChosen` rejects values
    // that are neither item.
    connect(m_menu, &QMenu::triggered, this,
            [this](QAction *action) { createItemChosen(CreateItem(action->data().toInt())); });

    // The starting path comes from the desktop folder and the current time, so each showing begins
    // from a fresh default.
    setPath(HeaderFooterRules::DefaultSharePath(GetSpecialFolder(kDesktopFolder), Clock::now()));
    // The dialog is sized first so that centring uses its final height.
    adjustSize();
    CenterWindow(this);
}

QWidget *frmShareSlideshow::makeButtonRow()
{
    auto *options = new QPushButton(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("btnSequence"));
    m_send = makeButton("cmdSend", QStringLiteral("Create"), QString(), this);
    auto *exit = makeButton("cmdExit", QStringLiteral("Cancel"), QString(), this);
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("fraBottom"));
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(options);
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(exit);
    connect(m_send, &zqButton::Click, this, &frmShareSlideshow::create);
    connect(exit, &zqButton::Click, this, &QDialog::reject);
    connect(options, &QPushButton::clicked, this, [this] {
        if (m_openOptions)
            m_openOptions();
    });
    return bottom;
}

void frmShareSlideshow::setPath(const QString &path)
{
    m_path->setText(path);
    m_path->setToolTip(path);
}

void frmShareSlideshow::browse()
{
    QString chosen;
    // A queued test answer replaces the file dialog entirely.
    if (g_nextSaveAnswer) {
        const std::optional<QString> answer = *g_nextSaveAnswer;
        g_nextSaveAnswer.reset();
        // A queued cancel leaves the current path as it was, the same as cancelling the real
        // dialog.
        if (!answer)
            return;
        chosen = *answer;
    } else {
        QFileDialog dialog(this, QStringLiteral("Select Location to Save HTML file"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({QStringLiteral("All Files (*.*)"), QStringLiteral("HTML Files (*.html)")});
        dialog.selectNameFilter(QStringLiteral("HTML Files (*.html)"));
        // The dialog opens on the current path, so the default name is offered for editing.
        dialog.selectFile(m_path->text());
        // Asks before replacing (the dialog's default); no extension is added to the typed name.
        dialog.setDefaultSuffix(QString());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        chosen = dialog.selectedFiles().constFirst();
    }
    // An empty answer, including an empty queued string, keeps the old path.
    if (!chosen.isEmpty())
        setPath(chosen);
}

void frmShareSlideshow::create()
{
    // Only empty text is refused; the path is not checked further here.
    if (m_path->text().isEmpty()) {
        MessageBox::show(this, QStringLiteral("Please select the location where you want to save the file."),
                         MsgStyle::Information, m_state.AppTitle);
        byteSetFocus(m_path);
        return;
    }
    // The menu is rebuilt on every Create, so pressing it again does not add duplicate items.
    m_menu->clear();
    StyleDropMenu(m_menu);
    m_menu->addAction(releaseItem())->setData(int(CreateItem::Release));
    m_menu->addAction(holdItem())->setData(int(CreateItem::Hold));
    // At the button's left edge, above it.
    const QPoint corner = m_send->mapToGlobal(QPoint(0, 0));
    // The menu's bottom is placed on the button's top edge. For example, a button at global y 500
    // and a menu hint height of 60 puts the menu at y 440.
    m_menu->popup(QPoint(corner.x(), corner.y() - m_menu->sizeHint().height()));
}

void frmShareSlideshow::createItemChosen(CreateItem item)
{
    // An action carrying any other number, such as 0 from missing data, is ignored and the dialog
    // stays open.
    if (item != CreateItem::Release && item != CreateItem::Hold)
        return;
    ShareChoice choice;
    choice.SaveLocation = m_path->text();
    choice.IncludeCaption = m_caption->isChecked();
    choice.IncludeComment = m_comment->isChecked();
    choice.IncludeUserProfile = m_profile->isChecked();
    choice.blnHoldForm = item == CreateItem::Hold;
    choice.EmbedPhotos = m_embed->isChecked();
    // The choice is stored before `accept()`, so a caller that reads `choice()` after `exec()`
    // returns sees it.
    m_choice = choice;
    accept();
}
