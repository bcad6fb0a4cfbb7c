#pragma once

#include "zqbutton_export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QWidget;
class zqTipWindow;

// One tooltip attached to one window, in the standard rectangular or the balloon form, with an
// optional title and icon. It shows when the mouse rests on that window for DelayTime ms and goes
// after VisibleTime ms, when the mouse leaves, or on a click or key. Style, Centered, VisibleTime
// and DelayTime take effect at the next Create; the other properties at once.
class ZQBUTTON_EXPORT clsTooltip final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(clsTooltip)
    Q_PROPERTY(ttStyleEnum Style READ Style WRITE setStyle)
    Q_PROPERTY(bool Centered READ Centered WRITE setCentered)
    Q_PROPERTY(ttIconType Icon READ Icon WRITE setIcon)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QString Title READ Title WRITE setTitle)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QString TipText READ TipText WRITE setTipText)
    Q_PROPERTY(qint32 VisibleTime READ VisibleTime WRITE setVisibleTime)
    Q_PROPERTY(qint32 DelayTime READ DelayTime WRITE setDelayTime)
    Q_PROPERTY(ttState state READ state)

public:
    enum ttStyleEnum { TTStandard = 0, TTBalloon = 1 };
    Q_ENUM(ttStyleEnum)
    enum ttIconType { TTNoIcon = 0, TTIconInfo = 1, TTIconWarning = 2, TTIconError = 3 };
    Q_ENUM(ttIconType)
    enum ttState { TTLoaded = 0, TTIDestoryed = 1 };
    Q_ENUM(ttState)

    explicit clsTooltip(QObject *parent = nullptr);
    ~clsTooltip() override;

    ttStyleEnum Style() const { return m_style; }
    void setStyle(ttStyleEnum style) { m_style = style; }
    bool Centered() const { return m_centered; }
    void setCentered(bool centered) { m_centered = centered; }
    // Attaches a new tip window to hWnd, replacing any earlier one of this object.
    void Create(QWidget *hWnd);
    ttIconType Icon() const { return m_icon; }
    void setIcon(ttIconType icon);
    // Colours are 0x00BBGGRR numbers; 0 keeps the platform's tooltip colour.
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 color);
    QString Title() const { return m_title; }
    void setTitle(const QString &title);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    QString TipText() const { return m_tipText; }
    void setTipText(const QString &text);
    void Destroy();
    qint32 VisibleTime() const { return m_visibleTime; }
    void setVisibleTime(qint32 ms) { m_visibleTime = ms; }
    qint32 DelayTime() const { return m_delayTime; }
    void setDelayTime(qint32 ms) { m_delayTime = ms; }
    ttState state() const { return m_state; }

    // The window the tip belongs to, and the tip window itself (null before Create / after Destroy).
    QWidget *owner() const { return m_owner.data(); }
    QWidget *tipWindow() const;
    // Shows the tip now, as if the mouse had rested on the owner (no-op without a tip window).
    void Show();
    void Hide();
    bool isShowing() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendTitle();
    void sendColours();
    void showTip();
    void setWatchingApp(bool on);

    ttStyleEnum m_style = TTStandard;
    bool m_centered = false;
    ttIconType m_icon = TTNoIcon;
    qint32 m_foreColor = 0;
    QString m_title;
    qint32 m_backColor = 0;
    QString m_tipText;
    qint32 m_visibleTime = 5000;
    qint32 m_delayTime = 500;
    ttState m_state = TTLoaded;

    // Frozen at Create, like the platform's tool registration.
    bool m_balloon = false;
    bool m_centredTip = false;
    int m_shownFor = 5000;
    int m_delay = 500;

    QPointer<QWidget> m_owner;
    std::unique_ptr<zqTipWindow> m_window;
    QTimer m_delayTimer;
    QTimer m_popTimer;
    bool m_watchingApp = false;
};
