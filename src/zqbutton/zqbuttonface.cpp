/*
 * Turns mouse, keyboard and mnemonic input into the control's signals, and tracks the hover, press
 * and held-Space state that look() folds into one of four looks for painting. The mouse and key
 * handlers set m_pressed, m_pressInside, m_afterDouble and m_spaceDown. A left release inside the
 * button, Return or Enter, a Space release or the mnemonic each end in performClick, which flips
 * state for a Toggle button, plays the click sound and emits clicked. settingsChanged must run
 * after the settings change so that the cursor, sounds, mnemonic shortcut and size hint follow
 * them.
 */
#include "zqbuttonface.h"

#include "zqkeys.h"

#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>
#include <QSoundEffect>
#include <QUrl>

zqButtonFace::zqButtonFace(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    // Grabs the shortcut for the default caption's mnemonic, if it has one.
    applyMnemonic();
}

zqButtonFace::~zqButtonFace() = default;

zqLook zqButtonFace::look() const
{
    if (!isEnabled())
        return zqLook::Disabled;
    // A Toggle button whose state is false stays drawn down whatever the mouse does. A held press
    // counts as Down only while the pointer is still inside, so dragging off the button lifts its
    // look.
    if ((m_pressed && m_pressInside) || m_spaceDown || !m_settings.state)
        return zqLook::Down;
    return m_over ? zqLook::Over : zqLook::Up;
}

void zqButtonFace::settingsChanged()
{
    applyCursor();
    applySounds();
    applyMnemonic();
    updateGeometry();
    update();
}

void zqButtonFace::performClick()
{
    if (m_settings.Toggle) {
        m_settings.state = !m_settings.state;
        emit stateToggled();
    }
    update();
    play(m_clickSound);
    emit clicked();
}

void zqButtonFace::checkStatus()
{
    // Reads the global cursor position rather than waiting for enter or leave events. A hidden or
    // disabled button never counts as hovered.
    const bool inside = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    setOver(inside && isEnabled());
    update();
}

QSize zqButtonFace::sizeHint() const
{
    // Measures with both fonts and takes the larger, so switching to FontOver on hover needs no
    // resize. The result is at least 75x23: a 60x20 measurement becomes 75x23.
    QFont over = m_settings.FontOver.value_or(font());
    const QSize a = zqButtonSizeHint(m_settings, font());
    const QSize b = zqButtonSizeHint(m_settings, over);
    return a.expandedTo(b).expandedTo(QSize(75, 23));
}

QSize zqButtonFace::minimumSizeHint() const
{
    return zqButtonSizeHint(m_settings, font());
}

bool zqButtonFace::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        auto *se = static_cast<QShortcutEvent *>(e);
        // Only the shortcut grabbed by applyMnemonic clicks the button, and only while it is
        // enabled. Any other shortcut passes on to QWidget::event.
        if (se->shortcutId() == m_shortcutId && isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            performClick();
            return true;
        }
    }
    return QWidget::event(e);
}

void zqButtonFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    zqPaintContext ctx;
    ctx.settings = &m_settings;
    ctx.look = look();
    ctx.focused = hasFocus();
    // FontOver applies only to the Over look. Down and Up use the widget font, so the caption can
    // change size between hover and press.
    ctx.font = ctx.look == zqLook::Over ? m_settings.FontOver.value_or(font()) : font();
    ctx.style = style();
    zqPaintButton(p, rect(), palette(), ctx);
}

void zqButtonFace::setOver(bool over)
{
    // The early return makes the over sound and mouseOn fire once per entry, not on every move.
    if (m_over == over)
        return;
    m_over = over;
    if (over) {
        play(m_overSound);
        emit mouseOn();
    }
    update();
}

void zqButtonFace::enterEvent(QEnterEvent *e)
{
    // A disabled button that the pointer enters stays not hovered.
    setOver(isEnabled());
    QWidget::enterEvent(e);
}

void zqButtonFace::leaveEvent(QEvent *e)
{
    setOver(false);
    QWidget::leaveEvent(e);
}

void zqButtonFace::emitMouse(void (zqButtonFace::*signal)(qint16 &, qint16 &, float &, float &), QMouseEvent *e,
                             Qt::MouseButtons buttons)
{
    qint16 button = zqMouseButton(buttons);
    qint16 shift = zqShiftState(e->modifiers());
    float x = float(e->position().x());
    float y = float(e->position().y());
    // Handlers get references to these locals, so any change they make is dropped after the emit.
    emit(this->*signal)(button, shift, x, y);
}

void zqButtonFace::mousePressEvent(QMouseEvent *e)
{
    // mouseDown is emitted for every button, but only the left button starts a press.
    emitMouse(&zqButtonFace::mouseDown, e, e->button());
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressInside = true;
        update();
    }
}

void zqButtonFace::mouseMoveEvent(QMouseEvent *e)
{
    emitMouse(&zqButtonFace::mouseMove, e, e->buttons());
    if (m_pressed) {
        // Repaints only when the pointer crosses the edge while held, not on every move.
        const bool inside = rect().contains(e->position().toPoint());
        if (inside != m_pressInside) {
            m_pressInside = inside;
            update();
        }
    }
}

void zqButtonFace::mouseReleaseEvent(QMouseEvent *e)
{
    // The click is decided before m_pressed is cleared. After a double click (press, release,
    // double-click, release), only the first release clicks, because m_afterDouble blocks the
    // second.
    const bool click = e->button() == Qt::LeftButton && m_pressed && m_pressInside && !m_afterDouble;
    if (e->button() == Qt::LeftButton) {
        m_pressed = false;
        m_afterDouble = false;
        update();
    }
    // mouseUp goes out after the press state is reset and before the click, so its handlers see
    // the button drawn up.
    emitMouse(&zqButtonFace::mouseUp, e, e->button());
    if (click && isEnabled())
        performClick();
}

void zqButtonFace::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Double clicks of other buttons count as ordinary presses.
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    m_pressed = true;
    m_pressInside = true;
    m_afterDouble = true;
    update();
    emit doubleClicked();
}

void zqButtonFace::keyPressEvent(QKeyEvent *e)
{
    // original is kept to see whether a keyDown handler zeroed code. For example, a handler that
    // sets KeyCode to 0 for Return stops the click.
    const qint16 original = zqKeyCode(e->key());
    qint16 code = original;
    qint16 shift = zqShiftState(e->modifiers());
    emit keyDown(code, shift);
    qint16 ascii = zqKeyAscii(e);
    if (ascii != 0)
        emit keyPress(ascii);
    if (original != 0 && code == 0)
        return; // a handler cancelled the key
    // The keypad modifier is ignored, so keypad Enter with no other modifier still counts as
    // plain.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (e->key() == Qt::Key_Space && plain) {
        // Auto-repeated Space presses keep the Down look without repainting again.
        if (!e->isAutoRepeat()) {
            m_spaceDown = true;
            update();
        }
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
        performClick();
        return;
    }
    e->ignore(); // travels on to the window (Escape for its Cancel button, shortcuts)
}

void zqButtonFace::keyReleaseEvent(QKeyEvent *e)
{
    // Auto-repeat releases are passed on, so holding Space clicks only once, on the real release.
    if (e->isAutoRepeat()) {
        e->ignore();
        return;
    }
    qint16 code = zqKeyCode(e->key());
    qint16 shift = zqShiftState(e->modifiers());
    emit keyUp(code, shift);
    if (e->key() == Qt::Key_Space && m_spaceDown) {
        m_spaceDown = false;
        update();
        // A keyUp handler that zeroes KeyCode keeps the Down look from ending in a click.
        if (code != 0)
            performClick();
        return;
    }
    e->ignore();
}

void zqButtonFace::focusInEvent(QFocusEvent *e)
{
    update();
    QWidget::focusInEvent(e);
}

void zqButtonFace::focusOutEvent(QFocusEvent *e)
{
    // Dropping the held Space on focus loss keeps the button from staying drawn down when the
    // release goes to another widget.
    m_spaceDown = false;
    update();
    QWidget::focusOutEvent(e);
}

void zqButtonFace::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange) {
        // Enabling or disabling cancels any press in progress, so no click can follow it.
        m_pressed = false;
        m_spaceDown = false;
        if (!isEnabled())
            m_over = false;
        update();
    } else if (e->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

void zqButtonFace::applyCursor()
{
    // Indexed by MousePointer. Index 0 is never used, because 0 falls through to unsetCursor. A
    // value of 99 without a MouseIcon is past the table and also unsets the cursor.
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,   Qt::ArrowCursor,       Qt::CrossCursor,     Qt::IBeamCursor,     Qt::ArrowCursor,
        Qt::SizeAllCursor, Qt::SizeBDiagCursor,   Qt::SizeVerCursor,   Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::UpArrowCursor, Qt::WaitCursor,        Qt::ForbiddenCursor, Qt::BusyCursor,      Qt::WhatsThisCursor,
        Qt::SizeAllCursor, Qt::PointingHandCursor};
    const qint16 pointer = m_settings.MousePointer;
    if (pointer == 99 && !m_settings.MouseIcon.isNull())
        setCursor(QCursor(m_settings.MouseIcon));
    else if (pointer > 0 && pointer < qint16(std::size(shapes)))
        setCursor(shapes[pointer]);
    else
        unsetCursor();
}

void zqButtonFace::applySounds()
{
    // An empty file name deletes the effect. A non-empty one creates the effect once, parented to
    // this widget, and resets its source only when the file changes.
    const auto apply = [this](QSoundEffect *&effect, const QString &file) {
        if (file.isEmpty()) {
            delete effect;
            effect = nullptr;
            return;
        }
        if (!effect)
            effect = new QSoundEffect(this);
        const QUrl url = QUrl::fromLocalFile(file);
        if (effect->source() != url)
            effect->setSource(url); // loads now so the first play is not late
    };
    apply(m_overSound, m_settings.SoundOver);
    apply(m_clickSound, m_settings.SoundClick);
}

void zqButtonFace::play(QSoundEffect *sound)
{
    // A missing sound, or one whose status is Error, is skipped silently.
    if (sound && sound->status() != QSoundEffect::Error)
        sound->play();
}

void zqButtonFace::applyMnemonic()
{
    // The previous grab is released first, so changing the caption leaves no stale shortcut. A
    // caption with no mnemonic leaves the id at 0.
    if (m_shortcutId != 0)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_settings.Caption);
    if (!mnemonic.isEmpty())
        m_shortcutId = grabShortcut(mnemonic);
}
