#pragma once

#include "zqbuttonpainter.h"
#include "zqbuttonsettings.h"

#include <QPointer>
#include <QWidget>

class QSoundEffect;

// The inner button: draws itself from its settings and turns mouse and keyboard input into the
// control's events. Event arguments are references a handler may change (direct connections only);
// a KeyCode set to 0 in KeyDown stops the button's own handling of that key.
class zqButtonFace final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(zqButtonFace)

public:
    explicit zqButtonFace(QWidget *parent);
    ~zqButtonFace() override;

    zqButtonSettings &settings() { return m_settings; }
    const zqButtonSettings &settings() const { return m_settings; }
    // Applies changed settings: cursor, sounds, keyboard mnemonic, size hint, repaint.
    void settingsChanged();

    void performClick();
    void checkStatus();
    zqLook look() const;
    bool isOver() const { return m_over; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void doubleClicked();
    void keyDown(qint16 &KeyCode, qint16 &Shift);
    void keyPress(qint16 &KeyAscii);
    void keyUp(qint16 &KeyCode, qint16 &Shift);
    void mouseDown(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void mouseMove(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void mouseUp(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void mouseOn();
    void stateToggled();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void setOver(bool over);
    void emitMouse(void (zqButtonFace::*signal)(qint16 &, qint16 &, float &, float &), QMouseEvent *e,
                   Qt::MouseButtons buttons);
    void applyCursor();
    void applySounds();
    void applyMnemonic();
    void play(QSoundEffect *sound);

    zqButtonSettings m_settings;
    bool m_over = false;
    bool m_pressed = false;     // left button went down on the button and is still down
    bool m_pressInside = false; // ... and the mouse is on the button
    bool m_afterDouble = false; // the release after a double click is no click
    bool m_spaceDown = false;
    int m_shortcutId = 0;
    QSoundEffect *m_overSound = nullptr;
    QSoundEffect *m_clickSound = nullptr;
};
