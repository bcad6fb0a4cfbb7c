/*
 * Gives tests throwaway folders, a running copy of the service emulation, and small disks for
 * child processes. Service starts the executable and reads the first two lines of its standard
 * output as the base address and the token. It sends controls as HTTP requests to /_control/ on
 * that base and waits for them in a local event loop; failures end up in m_error for errorText().
 * onSmallDisk only builds an argument list. smallDiskUnavailable runs that list once with true, to
 * learn whether this machine allows it, and caches the answer.
 */
#include "testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

#include <sys/prctl.h>

namespace testenv {

QString root()
{
    // The environment variable wins. Otherwise one QTemporaryDir serves the whole process and is
    // removed when the process exits.
    const QString fromScript = qEnvironmentVariable("KIVRA_TEST_ROOT");
    if (!fromScript.isEmpty())
        return fromScript;
    static QTemporaryDir fallback;
    return fallback.path();
}

QString makeDir(const QString &name)
{
    // One running number is shared by every name, so paths never repeat within a process:
    // makeDir("data") and then makeDir("pages") give data-1 and then pages-2.
    static int counter = 0;
    const QString path = root() + QStringLiteral("/%1-%2").arg(name).arg(++counter);
    QDir().mkpath(path);
    return path;
}

Service::Service(const QStringList &args) : m_process(std::make_unique<QProcess>())
{
    // Only standard error is forwarded to the test's output; standard output stays readable for
    // the address and the token.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave the service behind holding ctest's output pipe.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(QStringLiteral(KIVRA_SERVICE_EXE), args);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("kivra-service did not start: ") + m_process->errorString();
        return;
    }
    QStringList lines;
    // Both lines must come within two minutes in all. Each wait uses the time that is left, and a
    // wait that ends with nothing to read stops the loop.
    const QDeadlineTimer deadline(120000);
    while (lines.size() < 2 && !deadline.hasExpired()) {
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(int(deadline.remainingTime())))
            break;
        // Reads only whole lines and stops at two, leaving any later output unread.
        while (m_process->canReadLine() && lines.size() < 2)
            lines << QString::fromUtf8(m_process->readLine()).trimmed();
    }
    if (lines.size() < 2) {
        m_error = QStringLiteral("kivra-service printed no address and token");
        return;
    }
    // Line one is the base address and line two is the token. On failure m_base stays empty, and
    // that is what isRunning() tests.
    m_base = lines.at(0);
    m_token = lines.at(1);
}

Service::~Service()
{
    // A service that never started or has already exited gets no signal.
    if (m_process->state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process->processId()), SIGTERM);
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool Service::writeEndpoints(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray b = m_base.toUtf8();
    file.write("[endpoints]\nweb=" + b + "\ngraph=" + b + "\nfql=" + b + "\nstatic=" + b + "\n");
    return true;
}

namespace {

// One request to the control endpoint, waited for in a local event loop.
bool controlRequest(const QString &base, const QByteArray &verb, const QString &pathAndQuery, QString *answer,
                    QString *error)
{
    // A new manager is made for each call. The loop blocks the caller until the reply finishes,
    // and the 10-second transfer timeout ends a reply that stalls.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(base + QStringLiteral("/_control/") + pathAndQuery));
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager.sendCustomRequest(request, verb);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QString body = QString::fromUtf8(reply->readAll()).trimmed();
    // Success means NoError only; an HTTP error status counts as refused, and the body still goes
    // into answer.
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (answer)
        *answer = body;
    // error is written without a null check; every caller here passes &m_error.
    if (!ok)
        *error = QStringLiteral("control %1 refused: %2 %3").arg(pathAndQuery, reply->errorString(), body);
    // The reply is deleted before returning, ahead of the manager on the stack.
    delete reply;
    return ok;
}

} // namespace

bool Service::setFault(const QString &query)
{
    return controlRequest(m_base, "POST", QStringLiteral("fault?") + query, nullptr, &m_error);
}

bool Service::clearFaults()
{
    return controlRequest(m_base, "DELETE", QStringLiteral("fault"), nullptr, &m_error);
}

bool Service::control(const QString &pathAndQuery, QString *answer)
{
    // Anything starting with "stats" is read with GET. Every other control is sent as POST:
    // "token" is POSTed, for example, and its body comes back in answer.
    const QByteArray verb = pathAndQuery.startsWith(QLatin1String("stats")) ? "GET" : "POST";
    return controlRequest(m_base, verb, pathAndQuery, answer, &m_error);
}

QStringList onSmallDisk(qint64 bytes, const QString &mountPoint, const QStringList &command)
{
    // Inside sh -c, $1 is the size and $2 the mount point, while the extra "sh" fills $0. After
    // the mount, shift 2 drops both, and exec replaces the shell with the command.
    static const QString mountAndRun =
        QStringLiteral("mount -t tmpfs -o size=\"$1\" tmpfs \"$2\" && shift 2 && exec \"$@\"");
    // unshare -rm makes the user root in a new user namespace that has its own mount namespace.
    // The mount therefore needs no privileges and is seen only by this child.
    return QStringList{QStandardPaths::findExecutable(QStringLiteral("unshare")),
                       QStringLiteral("-rm"),
                       QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       mountAndRun,
                       QStringLiteral("sh"),
                       QString::number(bytes),
                       mountPoint}
           + command;
}

QString smallDiskUnavailable()
{
    // The lambda runs once, on the first call; every later call returns the same text.
    static const QString why = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            return QStringLiteral("unshare(1) is not installed");
        // Probes with a 64 KiB disk running the command true: exit code 0 shows that the mount
        // works here.
        QStringList args = onSmallDisk(65536, makeDir(QStringLiteral("small-disk-probe")), {QStringLiteral("true")});
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(args.takeFirst(), args);
        // A timeout, a crash or a non-zero exit all count as unavailable, and the merged output is
        // given as the reason.
        if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("no tmpfs in a user and mount namespace here: ")
                   + QString::fromLocal8Bit(probe.readAll()).trimmed();
        return QString();
    }();
    return why;
}

} // namespace testenv
