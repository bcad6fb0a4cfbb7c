#pragma once

#include <QObject>

class QWidget;

// Watches one top-level window for Enter and Escape that no control took, and clicks that window's
// Default or Cancel zqButton, the way a dialog treats its default button.
class zqWindowKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(zqWindowKeys)

public:
    // Installs the watcher on the window once.
    static void ensure(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit zqWindowKeys(QWidget *window);
    QWidget *m_window;
};
