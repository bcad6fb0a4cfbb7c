#pragma once

#include <QObject>
#include <QPoint>

class QLabel;
class QMenu;
class QWidget;

// Lets the user move a borderless window: call it from a mouse press on the window's own title
// bar. It asks the window system to move the window; where that is refused (no window manager),
// use TitleBarDrag, which follows the mouse itself.
bool DragWindow(QWidget *window);

// Installed on a title bar or title label: a left press drags the window that holds it.
class TitleBarDrag final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleBarDrag)
public:
    explicit TitleBarDrag(QWidget *titleBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_titleBar = nullptr;
    bool m_manual = false;
    QPoint m_offset;
};

// Gives `control` the keyboard focus when it is visible and enabled.
void byteSetFocus(QWidget *control);
// Places `window` in the work area of its screen: centred horizontally, 150 twips above the
// centre vertically.
void CenterWindow(QWidget *window);
// Top-level shadows belong to the compositor on X11 and Wayland, and a shaped window cannot draw
// one outside its mask: this asks for nothing and only marks the window.
void AddDropShadow(QWidget *window);
int CursorX();
int CursorY();
// The program's colours on a drop-down menu: white, dark blue RGB(0, 21, 110), pale grey-blue
// RGB(233, 238, 238) and RGB(214, 220, 233), RGB(55, 84, 142), grey RGB(197, 197, 197).
void StyleDropMenu(QMenu *menu);

// Shrinks the label's font until its one-line text fits the label's width (small fixed layouts
// designed for a narrower font).
void FitLabelText(QLabel *label, int minimumPixelSize = 8);
