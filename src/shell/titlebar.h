#pragma once

#include <QWidget>

class QLabel;
class QLayout;
class QToolButton;

// The own title bar of a borderless window: its caption, an optional close glyph, and dragging
// the window by it.
class TitleBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleBar)
public:
    TitleBar(const QString &caption, bool withCloseButton, QWidget *parent);
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeClicked();

private:
    QLabel *m_caption = nullptr;
    QToolButton *m_close = nullptr;
};

// Frames a borderless prompt window: a thin blue border, the title bar on top, then the message,
// word-wrapped, above the row of buttons.
void LayOutPrompt(QWidget *window, TitleBar *titleBar, QLabel *message, QLayout *buttons);
