#pragma once

#include "clstooltip.h"
#include "zqbutton_export.h"
#include "zqbuttonsettings.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class zqButtonFace;

// The outcome of an operation that can fail with a numbered error.
struct zqResult
{
    int number = 0; // 0: success
    QString description;
    bool ok() const { return number == 0; }
};

// The program's command button (programmatic name "zqButtonCtl.zqButton"): a frame holding the
// inner button, which draws itself from the properties below and reports the user's actions as
// the signals Click ... MouseOn. Signal arguments are references a handler may change, so connect
// them directly (never queued). Colours are 0x00BBGGRR numbers; 0x80000000 + n is system colour n
// and -1 leaves the choice to the button. Setting a property emits propertyChanged(name) so the
// holder knows its saved design is stale.
class ZQBUTTON_EXPORT zqButton final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(zqButton)
    // moc expands the list (it finds zqbuttonproperties.h through the include path); a test
    // checks the meta-object against it.
#define ZQBUTTON_Q_PROPERTY(type, name, setter, key, kind, byDefault) Q_PROPERTY(type name READ name WRITE setter)
    ZQBUTTON_PROPERTIES(ZQBUTTON_Q_PROPERTY, ZQBUTTON_Q_PROPERTY)
#undef ZQBUTTON_Q_PROPERTY
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QFont FontOver READ FontOver WRITE setFontOver)
    Q_PROPERTY(qint32 hwnd READ hwnd)
    Q_PROPERTY(QString ToolTip READ ToolTip WRITE setToolTip)
    Q_PROPERTY(clsTooltip::ttStyleEnum TipStyle READ TipStyle WRITE setTipStyle)
    Q_PROPERTY(clsTooltip::ttIconType TipIcon READ TipIcon WRITE setTipIcon)
    Q_PROPERTY(QString TipTitle READ TipTitle WRITE setTipTitle)

public:
    static constexpr const char *ProgId = "zqButtonCtl.zqButton";

    explicit zqButton(QWidget *parent = nullptr);
    ~zqButton() override;

    const zqButtonSettings &settings() const;

#define ZQBUTTON_GETTER(type, name, setter, key, kind, byDefault)                                                      \
    type name() const                                                                                                  \
    {                                                                                                                  \
        return settings().name;                                                                                        \
    }
    ZQBUTTON_PROPERTIES(ZQBUTTON_GETTER, ZQBUTTON_GETTER)
#undef ZQBUTTON_GETTER
    // The control's own setting, whatever its container's state.
    bool Enabled() const
    {
        return !testAttribute(Qt::WA_ForceDisabled);
    }
    QFont FontOver() const
    {
        return settings().FontOver.value_or(font());
    }
    // The native window showing the control (0 before it has one); also kept for the saved design.
    qint32 hwnd() const;
    QString ToolTip() const
    {
        return m_toolTip;
    }
    clsTooltip::ttStyleEnum TipStyle() const
    {
        return m_tipStyle;
    }
    clsTooltip::ttIconType TipIcon() const
    {
        return m_tipIcon;
    }
    QString TipTitle() const
    {
        return m_tipTitle;
    }

    // The listed setters. setCancel and setDefault also clear the flag on the window's other buttons.
#define ZQBUTTON_SETTER(type, name, setter, key, kind, byDefault) void setter(zqButtonArg<type> v);
    ZQBUTTON_PROPERTIES(ZQBUTTON_SETTER, ZQBUTTON_SETTER)
#undef ZQBUTTON_SETTER
    void setFontOver(const QFont &v);
    // Always fails: 387 in design mode, 382 at run time.
    zqResult setHwnd(qint32 value);
    // At run time a new balloon tooltip replaces the old one, made with the TipStyle, TipIcon and
    // TipTitle set before; in design mode only the text is kept. Hides QWidget::setToolTip on
    // purpose: the control's tooltip is its balloon.
    void setToolTip(const QString &v);
    void setTipStyle(clsTooltip::ttStyleEnum v);
    void setTipIcon(clsTooltip::ttIconType v);
    void setTipTitle(const QString &v);

    void AboutBox();    // non-modal
    void CheckStatus(); // re-reads whether the mouse is over the button and repaints
    void DoClick();

    // The container's ambient mode: design (true) or run time (false, the default).
    bool isDesignMode() const
    {
        return m_designMode;
    }
    void setDesignMode(bool design)
    {
        m_designMode = design;
    }

    // The saved design: every key missing from the bag takes its default; "ToolTip" becomes the
    // plain tooltip (no balloon). Saving stores only values that differ from their defaults.
    void readProperties(const QVariantMap &bag);
    QVariantMap writeProperties() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The balloon made by the last run-time setToolTip, or null.
    const clsTooltip *balloon() const
    {
        return m_balloon.get();
    }

signals:
    void Click();
    void DblClick();
    void KeyDown(qint16 &KeyCode, qint16 &Shift);
    void KeyPress(qint16 &KeyAscii);
    void KeyUp(qint16 &KeyCode, qint16 &Shift);
    void MouseDown(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void MouseMove(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void MouseUp(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void MouseOn();
    void propertyChanged(const QString &name);

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    template <typename T>
    void assign(T zqButtonSettings::*field, const T &value, const char *name);
    void changed(const char *name);
    void watchWindowKeys();

    zqButtonFace *m_face = nullptr;
    QString m_toolTip;
    clsTooltip::ttStyleEnum m_tipStyle = clsTooltip::TTStandard;
    clsTooltip::ttIconType m_tipIcon = clsTooltip::TTNoIcon;
    QString m_tipTitle;
    mutable qint32 m_hwnd = 0;
    bool m_designMode = false;
    bool m_loading = false;
    bool m_enabled = true; // last Enabled seen, to report its change
    std::unique_ptr<clsTooltip> m_balloon;
};
