/*
 * Implements the button frame: a zqButtonFace child fills it, takes its focus and re-emits its
 * user actions through the frame's signals. Setters write into the face's settings, ask it to
 * redraw and report the property name through propertyChanged, which stays silent while a design
 * loads. Default and Cancel are kept unique among a window's buttons and attach the window's key
 * handler. At run time ToolTip builds a clsTooltip balloon.
 */
#include "zqbutton.h"

#include "zqbuttonface.h"
#include "zqwindowkeys.h"

#include <QApplication>
#include <QMessageBox>

namespace {

template <typename T>
bool sameValue(const T &a, const T &b)
{
    return a == b;
}
// Pixmaps compare by cache key: a copy of the current pixmap counts as unchanged, while a
// separately loaded image with the same pixels counts as a change.
bool sameValue(const QPixmap &a, const QPixmap &b)
{
    return a.cacheKey() == b.cacheKey();
}

} // namespace

zqButton::zqButton(QWidget *parent) : QWidget(parent), m_face(new zqButtonFace(this))
{
    setObjectName(QStringLiteral("zqButton"));
    setFocusProxy(m_face);
    // The face starts at the frame's initial size; resizeEvent keeps it matching afterwards.
    m_face->setGeometry(rect());
    connect(m_face, &zqButtonFace::clicked, this, &zqButton::Click);
    connect(m_face, &zqButtonFace::doubleClicked, this, &zqButton::DblClick);
    connect(m_face, &zqButtonFace::keyDown, this, &zqButton::KeyDown);
    connect(m_face, &zqButtonFace::keyPress, this, &zqButton::KeyPress);
    connect(m_face, &zqButtonFace::keyUp, this, &zqButton::KeyUp);
    connect(m_face, &zqButtonFace::mouseDown, this, &zqButton::MouseDown);
    connect(m_face, &zqButtonFace::mouseMove, this, &zqButton::MouseMove);
    connect(m_face, &zqButtonFace::mouseUp, this, &zqButton::MouseUp);
    connect(m_face, &zqButtonFace::mouseOn, this, &zqButton::MouseOn);
    // A toggle inside the face is reported as the property "state", though no setter ran.
    connect(m_face, &zqButtonFace::stateToggled, this, [this] { changed("state"); });
}

zqButton::~zqButton() = default;

const zqButtonSettings &zqButton::settings() const
{
    return m_face->settings();
}

template <typename T>
void zqButton::assign(T zqButtonSettings::*field, const T &value, const char *name)
{
    // Writes through a reference into the face's settings; an equal value returns early, so no
    // redraw or propertyChanged follows.
    T &current = m_face->settings().*field;
    if (sameValue(current, value))
        return;
    current = value;
    m_face->settingsChanged();
    changed(name);
}

void zqButton::changed(const char *name)
{
    // readProperties sets m_loading, so loading a design reports no changes.
    if (!m_loading)
        emit propertyChanged(QString::fromLatin1(name));
}

// Each listed property gets a setter that funnels into assign with its own name as the reported
// property; entries marked for their own setter get nothing here and are written by hand.
#define ZQBUTTON_SETTER(type, name, setter, key, kind, byDefault)                                                      \
    void zqButton::setter(zqButtonArg<type> v)                                                                         \
    {                                                                                                                  \
        assign(&zqButtonSettings::name, v, #name);                                                                     \
    }
#define ZQBUTTON_OWN_SETTER(type, name, setter, key, kind, byDefault) // written out below
ZQBUTTON_PROPERTIES(ZQBUTTON_SETTER, ZQBUTTON_OWN_SETTER)
#undef ZQBUTTON_SETTER
#undef ZQBUTTON_OWN_SETTER

void zqButton::setFontOver(const QFont &v)
{
    // Unlike assign, this always redraws and reports, even when the font is the same.
    m_face->settings().FontOver = v;
    m_face->settingsChanged();
    changed("FontOver");
}

void zqButton::setDefault(bool v)
{
    if (v) {
        // Clearing goes through the other buttons' setDefault, so each reports its own change.
        // findChildren also reaches buttons inside nested windows, hence the window check.
        for (zqButton *other : window()->findChildren<zqButton *>())
            if (other != this && other->window() == window() && other->Default())
                other->setDefault(false);
        watchWindowKeys();
    }
    assign(&zqButtonSettings::Default, v, "Default");
}

void zqButton::setCancel(bool v)
{
    if (v) {
        for (zqButton *other : window()->findChildren<zqButton *>())
            if (other != this && other->window() == window() && other->Cancel())
                other->setCancel(false);
        watchWindowKeys();
    }
    assign(&zqButtonSettings::Cancel, v, "Cancel");
}

qint32 zqButton::hwnd() const
{
    // Caches the id so writeProperties can save it; reading from a const method is why the field
    // is mutable.
    m_hwnd = qint32(effectiveWinId());
    return m_hwnd;
}

zqResult zqButton::setHwnd(qint32)
{
    if (m_designMode)
        return {387, QStringLiteral("Set not permitted: hwnd is read-only.")};
    return {382, QStringLiteral("Set not supported at run time: hwnd is read-only.")};
}

void zqButton::setToolTip(const QString &v)
{
    m_toolTip = v;
    // In design mode only the text is stored and no balloon is built.
    if (!m_designMode) {
        auto tip = std::make_unique<clsTooltip>();
        tip->setStyle(m_tipStyle);
        tip->setIcon(m_tipIcon);
        // Run-time balloons stay 3 s, whatever clsTooltip's default visible time.
        tip->setVisibleTime(3000);
        tip->setTitle(m_tipTitle);
        tip->setTipText(v);
        tip->Create(this);
        // Replacing the pointer deletes the earlier balloon, whose destructor removes its filter
        // from this button.
        m_balloon = std::move(tip);
        // One tip at a time: the balloon takes over from a plain tooltip loaded with the design.
        QWidget::setToolTip(QString());
    }
    changed("ToolTip");
}

void zqButton::setTipStyle(clsTooltip::ttStyleEnum v)
{
    // Style, icon and title reach only a balloon made by a later setToolTip.
    m_tipStyle = v;
    changed("TipStyle");
}

void zqButton::setTipIcon(clsTooltip::ttIconType v)
{
    m_tipIcon = v;
    changed("TipIcon");
}

void zqButton::setTipTitle(const QString &v)
{
    m_tipTitle = v;
    changed("TipTitle");
}

void zqButton::AboutBox()
{
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("About zqButton"),
                                QStringLiteral("zqButton control library\nVersion %1").arg(QStringLiteral("1.0.0")),
                                QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("zqButtonAboutBox"));
    // The box frees itself when closed, so repeated calls leave nothing behind.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void zqButton::CheckStatus()
{
    m_face->checkStatus();
}

void zqButton::DoClick()
{
    m_face->performClick();
}

QSize zqButton::sizeHint() const
{
    return m_face->sizeHint();
}

QSize zqButton::minimumSizeHint() const
{
    return m_face->minimumSizeHint();
}

bool zqButton::event(QEvent *e)
{
    // A flagged button moved under another window must make sure that window's key handler exists
    // too.
    if (e->type() == QEvent::ParentChange && (Default() || Cancel()))
        watchWindowKeys();
    // Enabled is QWidget's own setter; its change is noticed here. A container being disabled
    // leaves the control's own setting alone and is no change of the design.
    if (e->type() == QEvent::EnabledChange && Enabled() != m_enabled) {
        m_enabled = Enabled();
        changed("Enabled");
    }
    return QWidget::event(e);
}

void zqButton::resizeEvent(QResizeEvent *e)
{
    m_face->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(e);
}

void zqButton::showEvent(QShowEvent *e)
{
    // Showing attaches the handler for buttons flagged before their window was known.
    if (Default() || Cancel())
        watchWindowKeys();
    QWidget::showEvent(e);
}

void zqButton::watchWindowKeys()
{
    zqWindowKeys::ensure(window());
}
