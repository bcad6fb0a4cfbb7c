#pragma once

#include "client/downloadlimits.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class PhotoTransfer;

// One photo to fetch: its address and the safe, run-unique name it is saved under.
struct DownloadItem
{
    QString address;
    QString fileName;
};

// A photo as the service lists it.
struct PhotoSource
{
    QString srcBig;
    QString objectId;
    qint64 created = 0; // the upload time, seconds since 1970
};

// The photos of one run with their file names: sanitised, and a name that comes out the same as
// an earlier one's gets " (2)", " (3)", ... so that both photos survive.
QList<DownloadItem> PlanDownloads(const QList<PhotoSource> &photos);

struct DownloadCounts
{
    int total = 0;
    int saved = 0;
    int failed = 0;
    int cancelled = 0;          // not fetched, or dropped in flight, because of cancel()
    QStringList cancelledNames; // their file names, in the order of the list
    // Runs that keep the ledger of saved photos: `saved` counts these as well.
    bool archived = false;
    int present = 0; // already in the folder as saved before: not fetched
    int changed = 0; // saved again because the service lists a new version
    // The run was stopped because the service refused the access token and the user did not sign
    // in again.
    bool signInCancelled = false;
    QString signInProblem; // why the sign-in failed; empty when the user cancelled it
};

// Fetches photos into one folder, a few at a time. Each photo is streamed to a temporary file and
// given its name only when it arrived complete and is a picture; a different file of that name is
// kept (the photo gets a numbered name), and nothing partial is ever left in the folder. Owns its requests: cancelling
// or destroying the queue drops them.
class DownloadQueue final : public QObject
{
    Q_OBJECT

public:
    DownloadQueue(const QString &folder, const DownloadLimits &limits, QObject *parent);
    ~DownloadQueue() override;
    Q_DISABLE_COPY_MOVE(DownloadQueue)

    // Called with an item's index and its complete temporary file before the file takes its name
    // (the photo's metadata is written there); set before start().
    void setBeforeName(std::function<void(int index, const QString &path)> hook) { m_beforeName = std::move(hook); }
    // Starts the run (one run per queue); `finished` always follows, never from inside start().
    void start(const QList<DownloadItem> &items);
    // No new requests; the ones in flight are dropped and their temporary files removed.
    void cancel();
    // After `signInNeeded`: asks again, with the new token in place, the photos the refusal held back.
    void resume();
    // After `signInNeeded`, when the user did not sign in again: the run ends as cancelled.
    void endWithoutSignIn();
    bool isRunning() const { return m_running; }
    bool isWaitingForSignIn() const { return m_paused; }
    DownloadCounts counts() const { return m_counts; }

signals:
    // One per photo that ended, in the order they end (not for cancelled ones). `index` is the
    // item's position in the list given to start(); `fileName` the name it was saved under (the
    // item's, or a numbered one), or the item's for a failure; `reason` says why a photo failed.
    void fileFinished(int index, const QString &fileName, bool ok, const QString &reason);
    void finished(const DownloadCounts &counts);
    // The service refused the access token: the run asks nothing more, and once the photos in
    // flight have ended it waits for resume() or endWithoutSignIn(). The photos refused are not
    // counted as failed; they are asked again on resume().
    void signInNeeded();

private:
    void pump();
    void onDone(int index, bool ok, const QString &reason);
    void endRun();

    QString m_folder;
    DownloadLimits m_limits;
    QList<DownloadItem> m_items;
    qsizetype m_next = 0;
    QList<int> m_retry; // refused for the token: asked again first after the sign-in
    bool m_paused = false;
    bool m_askedSignIn = false;
    std::map<int, PhotoTransfer *> m_active; // children of this queue
    DownloadCounts m_counts;
    bool m_running = false;
    bool m_started = false;
    bool m_pumping = false;
    std::function<void(int, const QString &)> m_beforeName;
};
