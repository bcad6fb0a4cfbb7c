/*
 * Builds and runs a borderless photo preview window: a title strip, a tool strip with previous,
 * next and print, and a frame holding a web view that shows one photo. LoadImagePreview writes and
 * loads the preview page, then appends the photo's row to it, waiting with events running and
 * guarding against the window being deleted meanwhile. Previous and next only ask the
 * ImagePreviewParent given by SetParent; count, position and photo change only when setPhotoCount,
 * setCurrentPhoto and LoadImagePreview are called. One event filter serves the title strip (drag,
 * double-click to maximise), the link label and the view's focus proxy (clicks and keys on the
 * photo). Layout is done by hand in resizeEvent from twip sizes.
 */
#include "frmimagepreview.h"

#include "base/appstate.h"
#include "base/roles/imagepreviewparent.h"
#include "base/texthelpers.h"
#include "base/twips.h"
#include "pages/previewpage.h"
#include "shell/shellpictures.h"
#include "shell/windowhelpers.h"
#include "web/pageprint.h"
#include "web/pagewait.h"
#include "web/programpage.h"
#include "web/programview.h"

#include "zqbutton.h"
#include "zqfactory.h"

#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QWebEngineView>

namespace {
// Load and print failures are logged here, since neither is shown to the user.
Q_LOGGING_CATEGORY(lcPreview, "kivra.browser.preview")

// A page that has not loaded or answered by then is taken as failed.
constexpr int kPageLimitMs = 30000;
// The same rgb(59, 89, 153) is written out in the strips' and labels' style sheets, so a colour
// change has to be made in each place.
const QColor kLinkBlue(59, 89, 153);
// Captions of btnMaximize in the normal and the maximised placement.
const QString kMaximizeGlyph = QStringLiteral("\u25A1");
const QString kRestoreGlyph = QStringLiteral("\u2750");

enum class Picture { Previous, Next, Print };

// Draws a 24 by 24 transparent pixmap in kLinkBlue. Print gets a printer shape; otherwise a filled
// triangle is drawn whose tip points right for Next (x from 8 to 18) and left for Previous (x from
// 16 to 6).
QPixmap toolPicture(Picture kind)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLinkBlue);
    if (kind == Picture::Print) {
        painter.drawRect(7, 3, 10, 6);
        painter.drawRoundedRect(3, 9, 18, 8, 2, 2);
        // The paper: a white body with a blue outline, drawn over the lower part of the printer.
        painter.setBrush(Qt::white);
        painter.setPen(QPen(kLinkBlue, 1.5));
        painter.drawRect(QRectF(7.5, 14.5, 9, 7));
    } else {
        QPainterPath arrow;
        const bool next = kind == Picture::Next;
        arrow.moveTo(next ? 8 : 16, 4);
        arrow.lineTo(next ? 18 : 6, 12);
        arrow.lineTo(next ? 8 : 16, 20);
        arrow.closeSubpath();
        painter.drawPath(arrow);
    }
    return picture;
}

// Waits, painting, for a page call's answer; true when it came and was true.
bool waitForPage(const std::function<void(ProgramPage::Done)> &call)
{
    // An empty optional means no answer came within kPageLimitMs. AllEvents lets input and
    // painting run during the wait, so callers must allow for the window changing before this
    // returns.
    const std::optional<QVariant> answer = WaitForPageAnswer(call, kPageLimitMs, QEventLoop::AllEvents);
    return answer && answer->toBool();
}

} // namespace

// m_printPreview starts as PagePrint::ShowPrintPreview and can be replaced through
// setPrintPreview. The parts are built before the connects and applyNormalPlacement because both
// use the buttons.
frmImagePreview::frmImagePreview(const AppState &state, QWebEngineProfile *profile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_state(state),
      m_printPreview(&PagePrint::ShowPrintPreview)
{
    setObjectName(QStringLiteral("frmImagePreview"));
    setWindowTitle(QStringLiteral("Photo Preview"));
    setWindowIcon(ShellPictures::programIcon());
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);

    buildTitleBar();
    buildBottomBar();
    buildPhotoFrame(profile);

    connect(m_btnMinimize, &zqButton::Click, this, &QWidget::showMinimized);
    connect(m_btnMaximize, &zqButton::Click, this, &frmImagePreview::togglePlacement);
    connect(m_btnClose, &zqButton::Click, this, &QWidget::close);
    connect(m_btnNext, &zqButton::Click, this, &frmImagePreview::showNextCommand);
    connect(m_btnPrev, &zqButton::Click, this, &frmImagePreview::showPrevCommand);
    connect(m_btnPrint, &zqButton::Click, this, &frmImagePreview::printCommand);

    // Starts at 10000 by 7000 twips, centred on the screen, with the maximise caption.
    applyNormalPlacement();
}

// The blue strip at the top: the title and the window's own minimise, maximise and close buttons.
void frmImagePreview::buildTitleBar()
{
    m_titleBar = new QFrame(this);
    m_titleBar->setObjectName(QStringLiteral("fraTitleBar"));
    m_titleBar->setStyleSheet(QStringLiteral("#fraTitleBar { background: rgb(59, 89, 153); }"));
    // 360 twips, the same height resizeEvent gives the strip. The strip and its label both get the
    // filter, and eventFilter treats them alike for drags and double-clicks.
    m_titleBar->setFixedHeight(TwipsToPixels(360));
    m_titleBar->installEventFilter(this);
    m_lblTitle = new QLabel(QStringLiteral("Photo Preview"), m_titleBar);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblTitle->setStyleSheet(QStringLiteral("color: white;"));
    QFont titleFont(QStringLiteral("Calibri"), 9);
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_lblTitle->setGeometry(TwipsToPixels(120), 0, TwipsToPixels(3000), TwipsToPixels(360));
    m_lblTitle->installEventFilter(this);
    m_btnMinimize =
        makeButton(QStringLiteral("btnMinimize"), QStringLiteral("\u2013"), QStringLiteral("Minimize"), m_titleBar);
    m_btnMaximize = makeButton(QStringLiteral("btnMaximize"), kMaximizeGlyph, QStringLiteral("Maximize"), m_titleBar);
    m_btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("\u2715"), QStringLiteral("Close"), m_titleBar);
    for (zqButton *button : {m_btnMinimize, m_btnMaximize, m_btnClose}) {
        button->setBackColor(0x995B3B); // the title strip's blue, as 0x00BBGGRR
        button->setForeColor(0xFFFFFF);
        button->setFixedSize(TwipsToPixels(405), TwipsToPixels(345));
    }
}

// The strip below the photo: previous, next, print, the link to the photo's page and the position.
void frmImagePreview::buildBottomBar()
{
    m_bottom = new QFrame(this);
    m_bottom->setObjectName(QStringLiteral("fraBottom"));
    m_bottom->setFixedHeight(TwipsToPixels(510));
    m_btnPrev = makeButton(QStringLiteral("btnPrev"), QString(), QStringLiteral("Show Previous"), m_bottom);
    m_btnNext = makeButton(QStringLiteral("btnNext"), QString(), QStringLiteral("Show Next"), m_bottom);
    m_btnPrint = makeButton(QStringLiteral("btnPrint"), QString(), QStringLiteral("Print"), m_bottom);
    // Each tool button gets its drawn picture in place of a caption, at a fixed 510 twips square.
    const std::pair<zqButton *, Picture> pictures[] = {
        {m_btnPrev, Picture::Previous}, {m_btnNext, Picture::Next}, {m_btnPrint, Picture::Print}};
    for (const auto &[button, kind] : pictures) {
        button->setPicture(toolPicture(kind));
        button->setPicOnly(true);
        button->setFixedSize(TwipsToPixels(510), TwipsToPixels(510));
    }
    // Previous at 120 and next at 630 touch, next ends at 1140 where Line2 stands, and print
    // starts at 1230.
    m_btnPrev->move(TwipsToPixels(120), 0);
    m_btnNext->move(TwipsToPixels(630), 0);
    m_btnPrint->move(TwipsToPixels(1230), 0);
    m_line2 = new QFrame(m_bottom);
    m_line2->setObjectName(QStringLiteral("Line2"));
    m_line2->setStyleSheet(QStringLiteral("background: rgb(59, 89, 153);"));
    m_line2->setGeometry(TwipsToPixels(1140), TwipsToPixels(60), 1, TwipsToPixels(390));
    m_lblShowAll = new QLabel(QStringLiteral("Show on Facebook"), m_bottom);
    m_lblShowAll->setObjectName(QStringLiteral("lblShowAll"));
    m_lblShowAll->setTextFormat(Qt::PlainText);
    m_lblShowAll->setStyleSheet(QStringLiteral("color: rgb(59, 89, 153);"));
    m_lblShowAll->setCursor(Qt::PointingHandCursor);
    m_lblShowAll->adjustSize();
    // Centred vertically in the 510-twip strip: if the strip is 34 px and the label 16 px high, y
    // is 9.
    m_lblShowAll->move(TwipsToPixels(1830), (TwipsToPixels(510) - m_lblShowAll->height()) / 2);
    m_lblShowAll->installEventFilter(this);
    m_lblPosition = new QLabel(m_bottom);
    m_lblPosition->setObjectName(QStringLiteral("lblPosition"));
    m_lblPosition->setTextFormat(Qt::PlainText);
    m_lblPosition->setStyleSheet(QStringLiteral("color: rgb(59, 89, 153);"));
    // Starts 300 twips right of the link label's right edge, so it relies on the adjustSize call
    // above.
    m_lblPosition->setGeometry(m_lblShowAll->geometry().right() + TwipsToPixels(300), 0, TwipsToPixels(1800),
                               TwipsToPixels(510));
}

void frmImagePreview::buildPhotoFrame(QWebEngineProfile *profile)
{
    // Shape1 draws the blue border 150 twips inside the frame, and the view sits 165 twips inside
    // it, within that border. resizeEvent sets all three.
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("ctFrame1"));
    m_shape = new QFrame(m_frame);
    m_shape->setObjectName(QStringLiteral("Shape1"));
    m_shape->setStyleSheet(QStringLiteral("#Shape1 { border: 1px solid rgb(59, 89, 153); }"));
    m_view = CreateProgramView(profile, m_frame);
    m_view->setObjectName(QStringLiteral("WBViewer"));
}

frmImagePreview::~frmImagePreview() = default;

// Creates the zqButton through the control factory by its registered name; in debug builds a
// failed creation stops here with the factory's error. Colours and size are left to the callers.
zqButton *frmImagePreview::makeButton(const QString &name, const QString &caption, const QString &tip, QWidget *parent)
{
    QString error;
    auto *button =
        qobject_cast<zqButton *>(zqControls::create(QStringLiteral("zqButtonCtl.zqButton"), parent, {}, &error));
    Q_ASSERT_X(button, "frmImagePreview", qPrintable(error));
    button->setObjectName(name);
    button->setCaption(caption);
    button->setToolTip(tip);
    button->setBorderType(0);
    return button;
}

QString frmImagePreview::pageFile() const
{
    // DataFolder is joined without a separator, so it has to end with one.
    return m_state.DataFolder + QStringLiteral("HTMLText/ss.html");
}

void frmImagePreview::setPhotoCount(int count)
{
    // With exactly one photo both step buttons are disabled; with zero or several both are
    // enabled, and setCurrentPhoto then narrows them at the ends.
    m_photoCount = count;
    const bool several = count != 1;
    m_btnPrev->setEnabled(several);
    m_btnNext->setEnabled(several);
    showPosition();
}

void frmImagePreview::showPosition()
{
    // The position is shown 1-based: index 2 of 5 gives "3 of 5". With no photos the label is
    // empty.
    m_lblPosition->setText(m_photoCount > 0 ? QStringLiteral("%1 of %2").arg(m_currentPhoto + 1).arg(m_photoCount)
                                            : QString());
}

void frmImagePreview::setCurrentPhoto(int index)
{
    // The index is stored as given. At index 0 previous is disabled, and at the last index next is
    // disabled; inside the range both are enabled again. For example, count 3 and index 0 gives
    // previous off and next on. Count 1 and index 0 leaves both off, as setPhotoCount set them.
    m_currentPhoto = index;
    if (index == 0)
        m_btnPrev->setEnabled(false);
    if (m_photoCount == index + 1)
        m_btnNext->setEnabled(false);
    if (index < m_photoCount - 1)
        m_btnNext->setEnabled(true);
    if (index > 0)
        m_btnPrev->setEnabled(true);
    showPosition();
}

void frmImagePreview::LoadImagePreview(const QString &title, const QString &imageUrl, const QString &caption)
{
    byteSetFocus(this);
    // alive turns null if the window is deleted while the waits below run events. After that no
    // member may be touched, so the function returns at once.
    QPointer<frmImagePreview> alive(this);
    // m_loading makes step() ignore previous and next for the whole load, waits included.
    m_loading = true;
    Result<void> shown = loadPage();
    if (shown && alive)
        shown = fillRows(title, imageUrl, caption);
    if (!alive)
        return;
    m_loading = false;
    // Kept for lastLoadError; lastLoadSucceeded reads an empty string as success.
    m_lastLoadError = shown.error();
    if (!shown)
        qCWarning(lcPreview) << "photo not shown:" << shown.error();
    // A minimised window is restored so the new photo is seen. A hidden window stays hidden until
    // showPreview.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

Result<void> frmImagePreview::loadPage()
{
    Result<void> loaded = WriteAndLoadPage(ProgramPageOf(m_view), pageFile(), Pages::PreviewPage(m_state.DataFolder),
                                           kPageLimitMs, QEventLoop::AllEvents);
    // The view's input widget exists once a page is in it: clicks and keys on the photo come here.
    if (QWidget *input = m_view->focusProxy(); input && input != m_viewInput) {
        // Compared with the last watched proxy, so a reload that keeps the same proxy does not add
        // the filter again. A new proxy is watched and remembered.
        input->installEventFilter(this);
        m_viewInput = input;
    }
    return loaded;
}

void frmImagePreview::toggleFullSize()
{
    m_fullSize = !m_fullSize;
    applyPhotoSize();
}

// The style sheet fits the photo into the window (never enlarging it); full size lifts the limits.
void frmImagePreview::applyPhotoSize()
{
    const QString limit = m_fullSize ? QStringLiteral("none") : QString();
    ProgramPage *page = ProgramPageOf(m_view);
    page->setStyle(QString(), QStringLiteral("--preview-fit-width"), limit);
    page->setStyle(QString(), QStringLiteral("--preview-fit-height"), limit);
}

bool frmImagePreview::photoKey(int key)
{
    // Left and Right are consumed even when their button is disabled, so at either end they do
    // nothing and go no further.
    switch (key) {
    case Qt::Key_Left:
        if (m_btnPrev->isEnabled())
            showPrevCommand();
        return true;
    case Qt::Key_Right:
        if (m_btnNext->isEnabled())
            showNextCommand();
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        toggleFullSize();
        return true;
    default:
        return false;
    }
}

void frmImagePreview::keyPressEvent(QKeyEvent *event)
{
    // Keys on the window's own widgets come here; keys typed on the photo arrive through
    // eventFilter.
    if (!photoKey(event->key()))
        QWidget::keyPressEvent(event);
}

Result<void> frmImagePreview::fillRows(const QString &title, const QString &imageUrl, const QString &caption)
{
    QPointer<ProgramPage> page = ProgramPageOf(m_view);
    // The answer waited for is the done value of appendTableHtml. A timeout or a false answer
    // becomes the failure below.
    const bool filled = waitForPage([&](const ProgramPage::Done &done) {
        page->setStyle(QString(), QStringLiteral("border"), QStringLiteral("1px solid ") + ColorToHtml(0xFFFFFF));
        // Clicks on the photo page do nothing: the page drops them as it does while busy.
        page->setBusy(true);
        page->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(),
                              Pages::PreviewRowsHtml(title, imageUrl, caption), false, done);
    });
    if (!filled)
        return Failure{QStringLiteral("the photo could not be put on the page")};
    // Full size lives in the window, not the page, so it is set again on each newly filled page
    // and survives a step to another photo.
    if (m_fullSize)
        applyPhotoSize();
    return {};
}

void frmImagePreview::showPreview()
{
    // Only a hidden or minimised window is shown, raised and activated.
    if (isVisible() && !isMinimized())
        return;
    show();
    raise();
    activateWindow();
}

void frmImagePreview::togglePlacement()
{
    m_maximized = !m_maximized;
    if (m_maximized)
        applyMaximizedPlacement();
    else
        applyNormalPlacement();
}

void frmImagePreview::applyNormalPlacement()
{
    m_btnMaximize->setCaption(kMaximizeGlyph);
    setWindowState(Qt::WindowNoState);
    resize(TwipsToPixels(10000), TwipsToPixels(7000));
    // Falls back to the primary screen when the window has no screen yet; with no screen at all
    // only the size is set. A 1920 by 1080 screen at 0, 0 and a 667 by 467 window gives 627, 307.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect whole = screen->geometry();
        move(whole.left() + whole.width() / 2 - width() / 2, whole.top() + whole.height() / 2 - height() / 2);
    }
}

void frmImagePreview::applyMaximizedPlacement()
{
    m_btnMaximize->setCaption(kRestoreGlyph);
    // The work area, the window state staying normal: the strips stay the program's own.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->availableGeometry());
}

void frmImagePreview::resizeEvent(QResizeEvent *event)
{
    // Stacks the title strip, tool strip and photo frame from the top, each full width, and the
    // frame takes the rest, clamped at 0. If 15 twips make a pixel and h is 500, the strips take
    // 24 and 34 px, the frame 442 px, with Shape1 10 px and the view 11 px inside. Title buttons
    // are placed right to left from close. Nothing is placed while minimised.
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int w = width();
    const int h = height();
    m_titleBar->setGeometry(0, 0, w, TwipsToPixels(360));
    m_bottom->setGeometry(0, m_titleBar->y() + m_titleBar->height(), w, TwipsToPixels(510));
    const int frameTop = m_bottom->y() + m_bottom->height();
    m_frame->setGeometry(0, frameTop, w, qMax(0, h - frameTop));
    const int band = TwipsToPixels(150);
    m_shape->setGeometry(band, band, qMax(0, m_frame->width() - 2 * band), qMax(0, m_frame->height() - 2 * band));
    const int inner = TwipsToPixels(165);
    m_view->setGeometry(inner, inner, qMax(0, m_frame->width() - 2 * inner), qMax(0, m_frame->height() - 2 * inner));
    m_btnClose->move(w - m_btnClose->width(), 0);
    m_btnMaximize->move(m_btnClose->x() - m_btnMaximize->width(), 0);
    m_btnMinimize->move(m_btnMaximize->x() - m_btnMinimize->width(), 0);
    // Each new tooltip text makes a new balloon: only when it changes.
    const QString tip = m_maximized ? QStringLiteral("Restore Down") : QStringLiteral("Maximize");
    if (m_btnMaximize->ToolTip() != tip)
        m_btnMaximize->setToolTip(tip);
}

bool frmImagePreview::eventFilter(QObject *watched, QEvent *event)
{
    // On the photo, a left release toggles full size but returns false, so the page still gets the
    // click. Key presses other than autorepeats go to photoKey, which consumes only its own keys.
    if (watched == m_viewInput) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            toggleFullSize();
            return false;
        }
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return photoKey(static_cast<QKeyEvent *>(event)->key());
        return false;
    }
    // A left release on the link label asks the parent to show the photo elsewhere, and the click
    // is consumed.
    if (watched == m_lblShowAll) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            showOnFacebookCommand();
            return true;
        }
        return false;
    }
    if (watched != m_titleBar && watched != m_lblTitle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // A double-click ends any manual drag, so the following moves do not carry the window.
        m_manualDrag = false;
        togglePlacement();
        return true;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses on a maximised window pass through, so it cannot be dragged.
        if (mouse->button() != Qt::LeftButton || m_maximized)
            return false;
        // DragWindow is tried first; when it returns false the press starts a manual drag. The
        // offset is taken from the frame's top-left, so a press at 400, 210 on a window at 300,
        // 200 keeps 100, 10, and MouseMove puts the window at the pointer less that offset.
        m_manualDrag = !DragWindow(this);
        m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_manualDrag && !m_maximized && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_manualDrag = false;
        return false;
    default:
        return false;
    }
}

void frmImagePreview::step(void (ImagePreviewParent::*call)())
{
    // A load still running counts as busy too: the viewer would load the page inside its own load.
    if (m_navigationBusy || m_loading || !m_parent)
        return;
    QPointer<frmImagePreview> alive(this);
    // m_navigationBusy blocks a second step while the parent's call runs events. It is only
    // cleared if the window still exists after the call.
    m_navigationBusy = true;
    (m_parent->*call)();
    if (alive)
        m_navigationBusy = false;
}

void frmImagePreview::showNextCommand()
{
    step(&ImagePreviewParent::ShowNextInImagePreview);
}

void frmImagePreview::showPrevCommand()
{
    step(&ImagePreviewParent::ShowPrevInImagePreview);
}

void frmImagePreview::showOnFacebookCommand()
{
    if (m_parent)
        m_parent->ShowInFacebook();
}

void frmImagePreview::printCommand()
{
    // Printing is the user's own choice to give up: a failure is logged, never shown.
    if (m_printPreview)
        m_printPreview(m_view->page(), this,
                       [](const QString &error) { qCWarning(lcPreview) << "print preview not shown:" << error; });
}
