#include "testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

namespace testenv {

QString root()
{
    const QString fromScript = qEnvironmentVariable("KIVRA_TEST_ROOT");
    if (!fromScript.isEmpty())
        return fromScript;
    static QTemporaryDir fallback;
    return fallback.path();
}

QString makeDir(const QString &name)
{
    static int counter = 0;
    const QString path = root() + QStringLiteral("/%1-%2").arg(name).arg(++counter);
    QDir().mkpath(path);
    return path;
}

Service::Service(const QStringList &args) : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(KIVRA_SERVICE_EXE), args);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("kivra-service did not start: ") + m_process->errorString();
        return;
    }
    QStringList lines;
    const QDeadlineTimer deadline(120000);
    while (lines.size() < 2 && !deadline.hasExpired()) {
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (m_process->canReadLine() && lines.size() < 2)
            lines << QString::fromUtf8(m_process->readLine()).trimmed();
    }
    if (lines.size() < 2) {
        m_error = QStringLiteral("kivra-service printed no address and token");
        return;
    }
    m_base = lines.at(0);
    m_token = lines.at(1);
}

Service::~Service()
{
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

} // namespace testenv
