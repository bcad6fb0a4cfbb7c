#pragma once

#include "client/downloadlimits.h"
#include "client/photofile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QNetworkReply;

// One photo fetched into its folder: streamed to a temporary file, retried after transient
// failures within its deadline, and committed only when complete and a picture, never over a
// different file of its name. A retry goes on from the bytes already written (Range, with If-Range
// on the photo's strong ETag) and starts again from the first byte when the answer is the whole
// photo, another version of it or a part that does not fit.
// Reasons never repeat the address, which may carry a token. Its clocks start when its request
// goes on the wire: the network access manager keeps requests beyond its connections per host
// waiting in its own queue, and that wait is neither silence nor the photo's time.
class PhotoTransfer final : public QObject
{
    Q_OBJECT

public:
    PhotoTransfer(const QString &folder, const QString &address, const QString &fileName, const DownloadLimits &limits,
                  QObject *parent);
    ~PhotoTransfer() override;
    Q_DISABLE_COPY_MOVE(PhotoTransfer)

    // Called with the complete photo's temporary file before it takes its name.
    void setBeforeName(std::function<void(const QString &)> hook) { m_beforeName = std::move(hook); }
    void start();
    // Stops at once, removing what was written; `done` is not emitted.
    void drop();
    // The name the photo was saved under, once `done` said it was: its own name, or a numbered one
    // when a different file of that name was in the folder.
    QString savedName() const { return m_savedName; }
    // The photo failed because the service refused the access token (its OAuth error): it can be
    // fetched again once the user signed in again.
    bool tokenRefused() const { return m_tokenRefused; }

signals:
    void done(bool ok, const QString &reason);

private:
    enum class Retry { No, Yes };

    void attempt();
    // A sign of life of the running attempt: connecting, request sent, headers or data.
    void onActivity();
    void onIdle();
    // The photo's time starts: at its first sign of life, or its first failure.
    void startClock();
    void onMetaData();
    void onReadyRead();
    // Forgets the partial file: the next attempt asks the whole photo.
    Result<void> startOver();
    void onFinished();
    void onDeadline();
    // Ends the running attempt with `reason` (the reply's own outcome is ignored).
    void cut(const QString &reason, Retry retry);
    void attemptFailed(const QString &reason, Retry retry, qint64 retryAfterMs);
    void finish(bool ok, const QString &reason);
    void releaseReply();
    qint64 allowedMs() const;

    QString m_address;
    QString m_fileName;
    QString m_savedName;
    DownloadLimits m_limits;
    PhotoFile m_file;
    QPointer<QNetworkReply> m_reply;
    QElapsedTimer m_clock; // since the first attempt went on the wire
    QElapsedTimer m_lastActivity;
    QTimer m_deadline;
    QTimer m_idle;
    QTimer m_backoff;
    int m_attempts = 0;
    qint64 m_received = 0;  // this attempt's body bytes
    qint64 m_offset = 0;    // bytes in the file from earlier attempts, asked to go on from
    qint64 m_total = -1;    // the whole photo's length, once an answer said it
    QByteArray m_etag;      // the photo's strong validator; empty when it has none
    qint64 m_largest = 0;   // announced or received bytes, for the deadline
    QByteArray m_head;      // the first bytes, for the picture test
    QByteArray m_errorBody; // the first bytes of an error answer, to tell the OAuth error
    bool m_tokenRefused = false;
    QString m_cutReason;
    Retry m_cutRetry = Retry::No;
    bool m_finished = false;
    std::function<void(const QString &)> m_beforeName;
};
