#pragma once

// What the benchmarks share: medians, the local service started for a run, a data folder with the
// signed-in sample user, plain fetches, waits on page calls, memory of a process or a process tree,
// and a caller window that draws nothing.
#include "base/appstate.h"
#include "base/roles/callerwindow.h"
#include "store/connection.h"
#include "store/provision.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QProcess>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median wall time of `runs` runs of `work`, in milliseconds.
template <typename Work>
double medianMs(int runs, Work &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Starts kivra-service with `arguments` and reads its base address and sample token; false (with a
// line on stderr) when it did not start within two minutes.
inline bool startService(QProcess &service, const QStringList &arguments, QString *base, QString *token)
{
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral(KIVRA_SERVICE_EXE), arguments);
    QStringList lines;
    while (lines.size() < 2 && service.waitForReadyRead(120000))
        while (service.canReadLine() && lines.size() < 2)
            lines << QString::fromUtf8(service.readLine()).trimmed();
    if (lines.size() < 2) {
        std::fprintf(stderr, "kivra-service did not start\n");
        return false;
    }
    *base = lines.at(0);
    *token = lines.at(1);
    return true;
}

// The service's arguments for a small data set with one big album of `photos` photos of
// `photoKib` KiB each, its pictures cached in `cacheDir`.
inline QStringList bigAlbumService(int photos, int photoKib, const QString &cacheDir)
{
    return {QStringLiteral("--friends"),
            QStringLiteral("3"),
            QStringLiteral("--pages"),
            QStringLiteral("1"),
            QStringLiteral("--albums"),
            QStringLiteral("3"),
            QStringLiteral("--max-photos"),
            QStringLiteral("3"),
            QStringLiteral("--big-albums"),
            QStringLiteral("1"),
            QStringLiteral("--big-album-photos"),
            QString::number(photos),
            QStringLiteral("--photo-kib"),
            QString::number(photoKib),
            QStringLiteral("--cache-dir"),
            cacheDir};
}

inline const QString kSampleUid = QStringLiteral("100001234567890");

// The program's folders under `folder`, every host at `base`.
inline AppState benchState(const QString &folder, const QString &base)
{
    AppState state;
    state.DataFolder = folder + u'/';
    state.ResourcesFolder = state.DataFolder + QStringLiteral("Resources/");
    state.OfflineFolder = state.ResourcesFolder + QStringLiteral("Offline/");
    state.DatabasePath = state.DataFolder + QStringLiteral("Data/KivraPhoto.db");
    state.endpoints.web = state.endpoints.graph = state.endpoints.fql = state.endpoints.staticContent = base;
    return state;
}

// A fresh database, open as the program's, holding the sample user signed in with `token`; false
// (with a line on stderr) when it could not be made.
inline bool createSignedInDatabase(const AppState &state, const QString &token)
{
    QDir().mkpath(state.DataFolder + QStringLiteral("Data"));
    QDir().mkpath(state.OfflineFolder);
    Result<void> ready = CreateDatabaseFile(state.DatabasePath);
    if (ready)
        ready = OpenDatabase(state.DatabasePath, kAppDatabase);
    if (!ready) {
        std::fprintf(stderr, "database: %s\n", qPrintable(ready.error()));
        return false;
    }
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType,"
                                 " IsFriend, strAccessToken) VALUES (?, 'Ada Example', 'Ada Example', 'user', 0, ?)"));
    query.addBindValue(kSampleUid);
    query.addBindValue(token);
    return query.exec();
}

// The service with `arguments` and a data folder in `folder` signed in to it: `state` gets the
// folders and hosts, `base` and `token` what the service printed. False (with a line on stderr)
// when either could not be had.
inline bool startSignedIn(QProcess &service, const QStringList &arguments, const QString &folder, AppState *state,
                          QString *base, QString *token)
{
    if (!startService(service, arguments, base, token))
        return false;
    *state = benchState(folder, *base);
    return createSignedInDatabase(*state, *token);
}

// The body of a GET, waited for.
inline QByteArray fetch(QNetworkAccessManager &network, const QString &address)
{
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(address)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// Peak resident set size in KiB of this process (RUSAGE_SELF) or of its ended children.
inline long peakRssKb(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Waits for a page helper's answer (`call` hands its callback to the helper).
inline QVariant answerOf(const std::function<void(std::function<void(const QVariant &)>)> &call)
{
    QVariant answer;
    bool came = false;
    QEventLoop loop;
    call([&](const QVariant &value) {
        answer = value;
        came = true;
        loop.quit();
    });
    if (!came)
        loop.exec();
    return answer;
}

// Proportional set size in KiB of `pid` and every process below it. With KIVRA_BENCH_PSS_DETAIL
// set, each process's share goes to stderr as well.
inline qint64 pssTreeKb(qint64 pid)
{
    qint64 total = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    if (qEnvironmentVariableIsSet("KIVRA_BENCH_PSS_DETAIL")) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        command.open(QIODevice::ReadOnly);
        QByteArray text = command.readAll().replace('\0', ' ');
        const qsizetype type = text.indexOf("--type=");
        text = type >= 0 ? text.mid(type, text.indexOf(' ', type) - type) : text.left(60);
        std::fprintf(stderr, "  pss %7lld KiB  pid %lld  %s\n", total, pid, text.constData());
    }
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The parent id is the second field after the parenthesised name.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1).toLongLong() == pid)
            total += pssTreeKb(child);
    }
    return total;
}

// The largest gap between the ticks of a 10 ms timer in the event loop: how long the windows went
// without answering while the watched work ran.
class GapWatch final
{
public:
    GapWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker, [this] { note(); });
    }
    void start()
    {
        m_largestNs = 0;
        m_sinceTick.start();
        m_ticker.start(10);
    }
    // The largest gap in ms, the time since the last tick included.
    double stop()
    {
        note();
        m_ticker.stop();
        return m_largestNs / 1e6;
    }

private:
    void note()
    {
        m_largestNs = std::max(m_largestNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.start();
    }
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_largestNs = 0;
};

// A caller window that draws nothing: a benchmark measures the client, not a widget.
class QuietCaller final : public QObject, public CallerWindow
{
public:
    void setProgressStatusCaption(const QString &) override { ++calls; }
    void startProgressActivity(ProgressActivity) override {}
    void setProgressBarMinValue(int) override {}
    void setProgressBarMaxValue(int) override {}
    void setProgressBarValue(int) override { ++calls; }
    void DisableTimer() override {}
    void FRMMainEnableDisableControls(bool) override {}
    void setCallerEnabled(bool) override {}
    QString callerName() const override { return QStringLiteral("ctlFriendAlbum"); }
    long calls = 0;
};

} // namespace bench
