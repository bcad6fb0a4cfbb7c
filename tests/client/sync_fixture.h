#pragma once

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/roles/callerwindow.h"
#include "client/clsfacebook.h"
#include "client/fql.h"
#include "client/serviceaccess.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The signed-in sample user of the local service.
inline const QString kSampleUid = QStringLiteral("100001234567890");

// A test suite whose cases share one local service, started once for the suite.
template <typename Base = ::testing::Test>
class SharedServiceSuite : public Base
{
protected:
    static void SetUpTestSuite() { s_service = new testenv::Service(); }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }
    static inline testenv::Service *s_service = nullptr;
};

// A caller window that records every call as a line ("caption:<text>", "check", "min:<n>",
// "max:<n>", "value:<n>", "timer", "controls:<0|1>", "enabled:<0|1>") and lets a test act on one.
class FakeCallerWindow final : public QObject, public CallerWindow
{
public:
    void setProgressStatusCaption(const QString &caption) override { record(QStringLiteral("caption:") + caption); }
    void startProgressActivity(ProgressActivity) override { record(QStringLiteral("check")); }
    void setProgressBarMinValue(int v) override { record(QStringLiteral("min:%1").arg(v)); }
    void setProgressBarMaxValue(int v) override { record(QStringLiteral("max:%1").arg(v)); }
    void setProgressBarValue(int v) override { record(QStringLiteral("value:%1").arg(v)); }
    void DisableTimer() override { record(QStringLiteral("timer")); }
    void FRMMainEnableDisableControls(bool on) override { record(QStringLiteral("controls:%1").arg(int(on))); }
    void setCallerEnabled(bool on) override { record(QStringLiteral("enabled:%1").arg(int(on))); }
    QString callerName() const override { return name; }

    // Calls `action` once, at the `occurrence`-th line equal to `line`.
    void at(const QString &line, int occurrence, std::function<void()> action);
    int count(const QString &line) const { return int(log.count(line)); }
    QStringList linesStartingWith(const QString &prefix) const;

    QString name = QStringLiteral("ctlFriendAlbum");
    QStringList log;

private:
    void record(const QString &line);

    QString m_trigger;
    int m_remaining = 0;
    std::function<void()> m_action;
};

// The windows a test's client calls; any may be missing.
struct SyncRoles
{
    UserMessageBox *messageBox = nullptr;
    AlbumViewerHost *albumViewer = nullptr;
    BusyIndicator *busy = nullptr;
};

// A data folder with a fresh database as AppDatabase holding the signed-in sample user, endpoints
// pointing at a local service, a client and a caller window; the client's events are recorded.
class SyncFixture
{
public:
    explicit SyncFixture(testenv::Service &service, const SyncRoles &roles = {});
    ~SyncFixture();
    SyncFixture(const SyncFixture &) = delete;
    SyncFixture &operator=(const SyncFixture &) = delete;

    // Waits until `count` events arrived and every request of the update has ended, so that a
    // surplus event would show too (false on time-out).
    bool waitForEvents(int count, int timeoutMs = 30000);
    // What the user's cancel button does: the cancel request, at the next turn of the event loop.
    void pressCancelLater();

    // All rows of a table, one line each with the columns joined by "|", sorted.
    static QStringList tableRows(const QString &table);
    static QStringList catalogue()
    {
        return tableRows(QStringLiteral("tblAlbums")) + tableRows(QStringLiteral("tblFacebook"));
    }
    static int count(const QString &sql);
    static void exec(const QString &sql);
    // Asks the service directly, as the client would.
    Fql::Answer ask(const QString &query, QStringView table);
    // A small catalogue of earlier updates: two albums (one of them a real aid of `ownerId` under
    // a wrong name and owner) and one friend row.
    void seedCatalogue(const QString &realAid, const QString &ownerId);

    testenv::Service &service;
    AppState state;
    Connectivity connectivity;
    BrowsingState browsing;
    ServiceAccess access;
    ErrorReporter reporter;
    MessageDisplay messages;
    std::unique_ptr<clsFacebook> client;
    FakeCallerWindow caller;
    QStringList events; // "Completed", "Cancelled", "LoadComplete"
};

// A fault of the service's FQL endpoint, e.g. "kind=empty&count=1".
void setFqlFault(SyncFixture &f, const QString &query);
// Sets an FQL fault once the step's caption shows, i.e. just before the step's request goes.
std::function<void(SyncFixture &)> faultAtStep(const QString &caption, const QString &query);
// "aid|owner|name|created" of answer records and of stored rows (`where` filters), sorted.
QStringList albumKeys(const QList<Fql::Record> &records);
QStringList storedAlbumKeys(const QString &where = QString());

// POST/DELETE/GET on the service's control endpoint; false (with a failure added) when refused.
bool serviceControl(testenv::Service &service, const QByteArray &verb, const QString &pathAndQuery);
