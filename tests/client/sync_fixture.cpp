/*
 * Provides the helpers behind the album update tests. FakeCallerWindow keeps every progress line
 * and can run one armed action on the n-th time a given line appears. SyncFixture points a fresh
 * app folder at the local service, writes the signed-in user by hand, builds clsFacebook, and
 * turns its three end signals into strings in `events`. The free functions drive the service's
 * /_control/ endpoint to set or clear faults, and read tblAlbums and tblFacebook back as sorted
 * strings so they can be compared with what the service answers. A test builds the fixture, arms
 * triggers or faults, starts an update and then calls waitForEvents; the destructor clears the
 * service's faults again.
 */
#include "sync_fixture.h"
#include "app_folder.h"
#include "network_idle.h"

#include "client/httpcall.h"
#include "store/connection.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

// Replaces any earlier armed action, so only one trigger is pending at a time.
void FakeCallerWindow::at(const QString &line, int occurrence, std::function<void()> action)
{
    m_trigger = line;
    m_remaining = occurrence;
    m_action = std::move(action);
}

QStringList FakeCallerWindow::linesStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &line : log)
        if (line.startsWith(prefix))
            out << line;
    return out;
}

void FakeCallerWindow::record(const QString &line)
{
    log << line;
    // Only matching lines count down. An occurrence of 0 or less never fires, since the counter
    // goes negative first.
    if (m_action && line == m_trigger && --m_remaining == 0) {
        // The action is moved out and cleared before it runs, so an action that calls at() keeps
        // its newly armed trigger.
        auto action = std::move(m_action);
        m_action = nullptr;
        action();
    }
}

SyncFixture::SyncFixture(testenv::Service &serviceIn, const SyncRoles &roles)
    : service(serviceIn), access{state, connectivity, roles.busy, nullptr}, reporter(state, roles.messageBox, nullptr),
      messages(roles.messageBox, nullptr, reporter)
{
    PrepareAppFolder(state, service.base());
    // Short timeouts keep the stall faults bounded: 1500 ms without data, 20000 ms for the whole
    // request.
    state.requestTransferTimeoutMs = 1500;
    state.requestDeadlineMs = 20000;

    // The signed-in user as a row written by hand: the token itself in strAccessToken.
    QSqlQuery query(AppDatabase());
    // The signed-in user with the service's token, which clsFacebook reads back as its user id.
    query.prepare(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType,"
                                 " IsFriend, strAccessToken) VALUES (?, 'Ada Example', 'Ada Example', 'user', 0, ?)"));
    query.addBindValue(kSampleUid);
    query.addBindValue(service.token());
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();

    client = std::make_unique<clsFacebook>(
        access, ClientWindows{roles.messageBox, &messages, nullptr, roles.albumViewer}, browsing);
    EXPECT_EQ(client->userId(), kSampleUid);
    // The client's progress lines go to `caller`, where triggers watch them.
    client->objCallerForm(&caller);
    // `caller` is the context object, so these slots stop once it is destroyed.
    QObject::connect(client.get(), &clsFacebook::AlbumUpdateCompleted, &caller,
                     [this] { events << QStringLiteral("Completed"); });
    QObject::connect(client.get(), &clsFacebook::AlbumUpdateCancelled, &caller,
                     [this] { events << QStringLiteral("Cancelled"); });
    QObject::connect(client.get(), &clsFacebook::AlbumLoadComplete, &caller,
                     [this] { events << QStringLiteral("LoadComplete"); });
}

SyncFixture::~SyncFixture()
{
    // The client goes first so that its requests are released before the database closes.
    client.reset();
    // Requests let go of are deleted later; let that happen before the connection goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The connection must be closed before it is removed.
    QSqlDatabase::database(kAppDatabase).close();
    QSqlDatabase::removeDatabase(kAppDatabase);
    // Clears any fault so the shared service starts the next test clean.
    serviceControl(service, "DELETE", QStringLiteral("fault"));
}

bool SyncFixture::waitForEvents(int count, int timeoutMs)
{
    // Waits for the events and then for network idle, each with the full timeout, so a call can
    // last up to twice `timeoutMs`.
    const bool arrived = QTest::qWaitFor([&] { return events.size() >= count; }, timeoutMs);
    const bool idle = waitForNetworkIdle(timeoutMs);
    return arrived && idle;
}

void SyncFixture::pressCancelLater()
{
    clsFacebook *target = client.get();
    // Queued with the client as context, so the cancel runs from the event loop after the current
    // call and is dropped if the client is gone.
    QTimer::singleShot(0, target, [target] { target->blnPBCancel(true); });
}

QStringList SyncFixture::tableRows(const QString &table)
{
    QStringList rows;
    QSqlQuery query(AppDatabase());
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM ") + table)) << query.lastError().text().toStdString();
    while (query.next()) {
        QStringList values;
        // Every column is joined with '|', and rows are sorted so the comparison ignores order.
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

int SyncFixture::count(const QString &sql)
{
    QSqlQuery query(AppDatabase());
    // A failed or empty query is recorded as a test failure and returns -1.
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return -1;
    }
    return query.value(0).toInt();
}

void SyncFixture::exec(const QString &sql)
{
    QSqlQuery query(AppDatabase());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

Fql::Answer SyncFixture::ask(const QString &query, QStringView table)
{
    // A synchronous GET with the service's token, independent of the client under test; records
    // are read from elements named `table`.
    SyncHttpRequest request(state);
    const HttpAnswer answer =
        request.call(QStringLiteral("GET"), Fql::QueryAddress(service.base(), query, service.token()));
    return Fql::ReadAnswer(answer.body, table);
}

void SyncFixture::seedCatalogue(const QString &realAid, const QString &ownerId)
{
    // The owner is not used; the seed always uses owners 42 and 43.
    Q_UNUSED(ownerId)
    exec(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, AlbumCreated, Albummodified,"
                        " AlbumPhoto_Count) VALUES ('old_1', '42', 'An old album', 1, 2, 3)"));
    exec(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, AlbumCreated, Albummodified,"
                        " AlbumPhoto_Count) VALUES ('%1', '43', 'Wrong name', 1, 2, 3)")
             .arg(realAid));
    exec(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType, IsFriend)"
                        " VALUES ('42', 'Old Friend', 'Old Friend', 'user', 1)"));
}

bool serviceControl(testenv::Service &service, const QByteArray &verb, const QString &pathAndQuery)
{
    // Blocks on a local event loop until the reply ends; the 10000 ms transfer timeout keeps it
    // from waiting forever.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(service.base() + QStringLiteral("/_control/") + pathAndQuery));
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager.sendCustomRequest(request, verb);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    // On error, the reply body is printed with the path.
    EXPECT_TRUE(ok) << pathAndQuery.toStdString() << ": " << reply->readAll().toStdString();
    delete reply;
    return ok;
}

void setFqlFault(SyncFixture &f, const QString &query)
{
    // Always targets /method/fql.query, with the caller's query appended.
    serviceControl(f.service, "POST", QStringLiteral("fault?path=/method/fql.query&") + query);
}

std::function<void(SyncFixture &)> faultAtStep(const QString &caption, const QString &query)
{
    return [caption, query](SyncFixture &f) {
        // The fault is set the first time the step's caption is shown, so it hits that step's
        // request and not the earlier ones.
        f.caller.at(QStringLiteral("caption:") + caption, 1, [&f, query] { setFqlFault(f, query); });
    };
}

QStringList albumKeys(const QList<Fql::Record> &records)
{
    QStringList keys;
    for (const Fql::Record &r : records)
        keys << QStringList{r.text(u"aid"), r.text(u"owner"), r.text(u"name"), r.text(u"created")}.join(u'|');
    keys.sort();
    return keys;
}

QStringList storedAlbumKeys(const QString &where)
{
    QStringList keys;
    QSqlQuery query(AppDatabase());
    // `where` is appended as is, so it must be empty or a full clause.
    EXPECT_TRUE(
        query.exec(QStringLiteral("SELECT AlbumID, AlbumOwner, AlbumName, AlbumCreated FROM tblAlbums ") + where));
    while (query.next())
        keys << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()}
                    .join(u'|');
    keys.sort();
    return keys;
}
