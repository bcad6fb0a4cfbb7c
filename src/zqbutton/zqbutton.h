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
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 BackColorOver READ BackColorOver WRITE setBackColorOver)
    Q_PROPERTY(qint32 BackColorTo READ BackColorTo WRITE setBackColorTo)
    Q_PROPERTY(QPixmap BackImage READ BackImage WRITE setBackImage)
    Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint32 BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(qint16 BorderDown READ BorderDown WRITE setBorderDown)
    Q_PROPERTY(qint16 BorderOver READ BorderOver WRITE setBorderOver)
    Q_PROPERTY(qint16 BorderType READ BorderType WRITE setBorderType)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Default READ Default WRITE setDefault)
    Q_PROPERTY(qint32 DisableColor READ DisableColor WRITE setDisableColor)
    Q_PROPERTY(qint32 DownColor READ DownColor WRITE setDownColor)
    Q_PROPERTY(bool DrawFocus READ DrawFocus WRITE setDrawFocus)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(bool EraseBkGnd READ EraseBkGnd WRITE setEraseBkGnd)
    Q_PROPERTY(qint16 FillType READ FillType WRITE setFillType)
    Q_PROPERTY(qint32 FocusBackColor READ FocusBackColor WRITE setFocusBackColor)
    Q_PROPERTY(qint32 FocusForeColor READ FocusForeColor WRITE setFocusForeColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QFont FontOver READ FontOver WRITE setFontOver)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint32 ForeColorOver READ ForeColorOver WRITE setForeColorOver)
    Q_PROPERTY(qint32 hwnd READ hwnd)
    Q_PROPERTY(qint16 ImageXOffset READ ImageXOffset WRITE setImageXOffset)
    Q_PROPERTY(qint16 ImageYOffset READ ImageYOffset WRITE setImageYOffset)
    Q_PROPERTY(qint32 LineColorDark READ LineColorDark WRITE setLineColorDark)
    Q_PROPERTY(qint32 LineColorLight READ LineColorLight WRITE setLineColorLight)
    Q_PROPERTY(bool MaskBitmap READ MaskBitmap WRITE setMaskBitmap)
    Q_PROPERTY(qint32 MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE setMouseIcon)
    Q_PROPERTY(qint16 MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(qint16 MultiLine READ MultiLine WRITE setMultiLine)
    Q_PROPERTY(bool OffsetPicture READ OffsetPicture WRITE setOffsetPicture)
    Q_PROPERTY(qint32 ParentHwnd READ ParentHwnd WRITE setParentHwnd)
    Q_PROPERTY(bool PicOnly READ PicOnly WRITE setPicOnly)
    Q_PROPERTY(qint16 PicPosition READ PicPosition WRITE setPicPosition)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QPixmap PictureDisabled READ PictureDisabled WRITE setPictureDisabled)
    Q_PROPERTY(QPixmap PictureDown READ PictureDown WRITE setPictureDown)
    Q_PROPERTY(QPixmap PictureOver READ PictureOver WRITE setPictureOver)
    Q_PROPERTY(qint16 PicXOffset READ PicXOffset WRITE setPicXOffset)
    Q_PROPERTY(qint16 PicYOffset READ PicYOffset WRITE setPicYOffset)
    Q_PROPERTY(qint16 RectBottom READ RectBottom WRITE setRectBottom)
    Q_PROPERTY(qint16 RectLeft READ RectLeft WRITE setRectLeft)
    Q_PROPERTY(qint16 RectRight READ RectRight WRITE setRectRight)
    Q_PROPERTY(qint16 RectTop READ RectTop WRITE setRectTop)
    Q_PROPERTY(QString SoundClick READ SoundClick WRITE setSoundClick)
    Q_PROPERTY(QString SoundOver READ SoundOver WRITE setSoundOver)
    Q_PROPERTY(bool state READ state WRITE setState)
    Q_PROPERTY(qint16 TextAlign READ TextAlign WRITE setTextAlign)
    Q_PROPERTY(qint16 TextXOffset READ TextXOffset WRITE setTextXOffset)
    Q_PROPERTY(qint16 TextYOffset READ TextYOffset WRITE setTextYOffset)
    Q_PROPERTY(bool Toggle READ Toggle WRITE setToggle)
    Q_PROPERTY(QString ToolTip READ ToolTip WRITE setToolTip)
    Q_PROPERTY(clsTooltip::ttStyleEnum TipStyle READ TipStyle WRITE setTipStyle)
    Q_PROPERTY(clsTooltip::ttIconType TipIcon READ TipIcon WRITE setTipIcon)
    Q_PROPERTY(QString TipTitle READ TipTitle WRITE setTipTitle)
    Q_PROPERTY(qint32 WhatsThisHelpID READ WhatsThisHelpID WRITE setWhatsThisHelpID)

public:
    static constexpr const char *ProgId = "zqButtonCtl.zqButton";

    explicit zqButton(QWidget *parent = nullptr);
    ~zqButton() override;

    const zqButtonSettings &settings() const;

    qint32 BackColor() const { return settings().BackColor; }
    qint32 BackColorOver() const { return settings().BackColorOver; }
    qint32 BackColorTo() const { return settings().BackColorTo; }
    QPixmap BackImage() const { return settings().BackImage; }
    qint16 BackStyle() const { return settings().BackStyle; }
    qint32 BorderColor() const { return settings().BorderColor; }
    qint16 BorderDown() const { return settings().BorderDown; }
    qint16 BorderOver() const { return settings().BorderOver; }
    qint16 BorderType() const { return settings().BorderType; }
    bool Cancel() const { return settings().Cancel; }
    QString Caption() const { return settings().Caption; }
    bool Default() const { return settings().Default; }
    qint32 DisableColor() const { return settings().DisableColor; }
    qint32 DownColor() const { return settings().DownColor; }
    bool DrawFocus() const { return settings().DrawFocus; }
    // The control's own setting, whatever its container's state.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    bool EraseBkGnd() const { return settings().EraseBkGnd; }
    qint16 FillType() const { return settings().FillType; }
    qint32 FocusBackColor() const { return settings().FocusBackColor; }
    qint32 FocusForeColor() const { return settings().FocusForeColor; }
    QFont FontOver() const { return settings().FontOver.value_or(font()); }
    qint32 ForeColor() const { return settings().ForeColor; }
    qint32 ForeColorOver() const { return settings().ForeColorOver; }
    // The native window showing the control (0 before it has one); also kept for the saved design.
    qint32 hwnd() const;
    qint16 ImageXOffset() const { return settings().ImageXOffset; }
    qint16 ImageYOffset() const { return settings().ImageYOffset; }
    qint32 LineColorDark() const { return settings().LineColorDark; }
    qint32 LineColorLight() const { return settings().LineColorLight; }
    bool MaskBitmap() const { return settings().MaskBitmap; }
    qint32 MaskColor() const { return settings().MaskColor; }
    QPixmap MouseIcon() const { return settings().MouseIcon; }
    qint16 MousePointer() const { return settings().MousePointer; }
    qint16 MultiLine() const { return settings().MultiLine; }
    bool OffsetPicture() const { return settings().OffsetPicture; }
    qint32 ParentHwnd() const { return settings().ParentHwnd; }
    bool PicOnly() const { return settings().PicOnly; }
    qint16 PicPosition() const { return settings().PicPosition; }
    QPixmap Picture() const { return settings().Picture; }
    QPixmap PictureDisabled() const { return settings().PictureDisabled; }
    QPixmap PictureDown() const { return settings().PictureDown; }
    QPixmap PictureOver() const { return settings().PictureOver; }
    qint16 PicXOffset() const { return settings().PicXOffset; }
    qint16 PicYOffset() const { return settings().PicYOffset; }
    qint16 RectBottom() const { return settings().RectBottom; }
    qint16 RectLeft() const { return settings().RectLeft; }
    qint16 RectRight() const { return settings().RectRight; }
    qint16 RectTop() const { return settings().RectTop; }
    QString SoundClick() const { return settings().SoundClick; }
    QString SoundOver() const { return settings().SoundOver; }
    bool state() const { return settings().state; }
    qint16 TextAlign() const { return settings().TextAlign; }
    qint16 TextXOffset() const { return settings().TextXOffset; }
    qint16 TextYOffset() const { return settings().TextYOffset; }
    bool Toggle() const { return settings().Toggle; }
    QString ToolTip() const { return m_toolTip; }
    clsTooltip::ttStyleEnum TipStyle() const { return m_tipStyle; }
    clsTooltip::ttIconType TipIcon() const { return m_tipIcon; }
    QString TipTitle() const { return m_tipTitle; }
    qint32 WhatsThisHelpID() const { return settings().WhatsThisHelpID; }

    void setBackColor(qint32 v);
    void setBackColorOver(qint32 v);
    void setBackColorTo(qint32 v);
    void setBackImage(const QPixmap &v);
    void setBackStyle(qint16 v);
    void setBorderColor(qint32 v);
    void setBorderDown(qint16 v);
    void setBorderOver(qint16 v);
    void setBorderType(qint16 v);
    // Only one Cancel and one Default button per window: setting one clears the others.
    void setCancel(bool v);
    void setCaption(const QString &v);
    void setDefault(bool v);
    void setDisableColor(qint32 v);
    void setDownColor(qint32 v);
    void setDrawFocus(bool v);
    void setEraseBkGnd(bool v);
    void setFillType(qint16 v);
    void setFocusBackColor(qint32 v);
    void setFocusForeColor(qint32 v);
    void setFontOver(const QFont &v);
    void setForeColor(qint32 v);
    void setForeColorOver(qint32 v);
    // Always fails: 387 in design mode, 382 at run time.
    zqResult setHwnd(qint32 value);
    void setImageXOffset(qint16 v);
    void setImageYOffset(qint16 v);
    void setLineColorDark(qint32 v);
    void setLineColorLight(qint32 v);
    void setMaskBitmap(bool v);
    void setMaskColor(qint32 v);
    void setMouseIcon(const QPixmap &v);
    void setMousePointer(qint16 v); // 0 default, 1..16 standard pointers, 99 MouseIcon
    void setMultiLine(qint16 v);
    void setOffsetPicture(bool v);
    void setParentHwnd(qint32 v);
    void setPicOnly(bool v);
    void setPicPosition(qint16 v);
    void setPicture(const QPixmap &v);
    void setPictureDisabled(const QPixmap &v);
    void setPictureDown(const QPixmap &v);
    void setPictureOver(const QPixmap &v);
    void setPicXOffset(qint16 v);
    void setPicYOffset(qint16 v);
    void setRectBottom(qint16 v);
    void setRectLeft(qint16 v);
    void setRectRight(qint16 v);
    void setRectTop(qint16 v);
    void setSoundClick(const QString &v);
    void setSoundOver(const QString &v);
    void setState(bool v);
    void setTextAlign(qint16 v);
    void setTextXOffset(qint16 v);
    void setTextYOffset(qint16 v);
    void setToggle(bool v);
    // At run time a new balloon tooltip replaces the old one, made with the TipStyle, TipIcon and
    // TipTitle set before; in design mode only the text is kept. Hides QWidget::setToolTip on
    // purpose: the control's tooltip is its balloon.
    void setToolTip(const QString &v);
    void setTipStyle(clsTooltip::ttStyleEnum v);
    void setTipIcon(clsTooltip::ttIconType v);
    void setTipTitle(const QString &v);
    void setWhatsThisHelpID(qint32 v);

    void AboutBox();    // non-modal
    void CheckStatus(); // re-reads whether the mouse is over the button and repaints
    void DoClick();

    // The container's ambient mode: design (true) or run time (false, the default).
    bool isDesignMode() const { return m_designMode; }
    void setDesignMode(bool design) { m_designMode = design; }

    // The saved design: every key missing from the bag takes its default; "ToolTip" becomes the
    // plain tooltip (no balloon). Saving stores only values that differ from their defaults.
    void readProperties(const QVariantMap &bag);
    QVariantMap writeProperties() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The balloon made by the last run-time setToolTip, or null.
    const clsTooltip *balloon() const { return m_balloon.get(); }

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
