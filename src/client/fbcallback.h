#pragma once

#include "base/result.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;
struct ServiceAccess;

// One request to the service whose answer comes back as the event Response, tagged with the
// requester's operation code and text. Requesters make a new one for every request and keep it in
// an FBCallbackSlot, which decides who hears the answer.
class clsFBCallback final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(clsFBCallback)
    Q_PROPERTY(qint32 CurrentOperation READ CurrentOperation WRITE setCurrentOperation)

public:
    // Operation codes of the program's requests.
    enum Operation : qint32 {
        AllAlbums = 3,
        Friends = 4,
        LikedPages = 5,
        OwnerAlbums = 7,
        AlbumPhotos = 8,
        AlbumDetails = 10,
        Connectivity = 11,
    };

    explicit clsFBCallback(const ServiceAccess &access, QObject *parent = nullptr);
    ~clsFBCallback() override;

    qint32 CurrentOperation() const { return m_currentOperation; }
    void setCurrentOperation(qint32 operation) { m_currentOperation = operation; }

    // Sends the request; its answer arrives later as Response (before Post returns when
    // `asynchronous` is false). Without a connection, every operation but the connectivity check
    // first closes the busy window and shows the no-internet prompt, then sends anyway. An address
    // that is not an absolute http(s) address sends nothing and fails with the reason.
    Result<void> Post(const QString &address, const QString &body, const QString &method, const QString &contentType,
                      const QString &tag, bool asynchronous = true);

    // Drops the running request, if any, without an answer.
    void abortRequest();

public Q_SLOTS:
    // Called by the request at every change; acts when the request has completed.
    void OnReadyStateChange();

Q_SIGNALS:
    // The answer: the body text (empty after a failed transfer), the method and tag given to Post,
    // and the operation code. The HTTP status is not judged, except by the connectivity request,
    // whose answer sets access.connectivity (available exactly for status 400).
    void Response(const QString &body, const QString &method, qint32 operation, const QString &tag);
    // Declared for requesters that listen to it; never emitted.
    void Error();

private:
    const ServiceAccess &m_access;
    QPointer<QNetworkReply> m_reply;
    QString m_method;
    QString m_tag;
    qint32 m_currentOperation = 0;
};

// A named place where a requester keeps its pending request and listens to it. Putting a new
// request object in stops listening to the previous one at once: an answer to a replaced request
// reaches nobody. The slot owns its object.
class FBCallbackSlot final
{
    Q_DISABLE_COPY_MOVE(FBCallbackSlot)

public:
    FBCallbackSlot() = default;
    ~FBCallbackSlot() { reset(nullptr); }

    clsFBCallback *get() const { return m_current; }
    clsFBCallback *operator->() const { return m_current; }
    // Takes `next` (may be null). Safe to call from a handler of the object being replaced.
    void reset(clsFBCallback *next);

private:
    QPointer<clsFBCallback> m_current;
};
