#pragma once

#include <QObject>
#include <QString>

// The channel object of one page ("kivraBridge"): the injected script calls its report slots, and
// C++ listens to its signals. One per page, since a shared channel cannot tell pages apart.
// Signals arrive after the page's own handlers ran; a handler never waits on the page from here
// (a synchronous wait inside a channel call never completes).
class PageBridge final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageBridge)

public:
    explicit PageBridge(QObject *parent = nullptr) : QObject(parent) {}

signals:
    // A click on the document, with Hidden1's value as the element's onclick left it (empty when
    // the page has no Hidden1) and the clicked element's id. Not sent while the page is busy.
    void clicked(const QString &hidden1, const QString &elementId);
    void keyUp(int keyCode, const QString &elementId);
    void focusIn(const QString &elementId);
    void focusOut(const QString &elementId);

public slots:
    // For the injected script only. Values from the page are checked: anything malformed is dropped.
    void reportClick(const QString &hidden1, const QString &elementId);
    void reportKeyUp(int keyCode, const QString &elementId);
    void reportFocus(bool in, const QString &elementId);
};
