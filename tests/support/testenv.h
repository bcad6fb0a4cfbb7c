#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace testenv {

// The per-test temporary root made by isolated.sh (HOME and XDG folders live under it).
QString root();
// A fresh sub-folder of root(), created; ends without "/".
QString makeDir(const QString &name);

// The local service emulation as its own process on 127.0.0.1 at a free port. Stopped with
// SIGTERM when the object goes.
class Service final
{
public:
    explicit Service(const QStringList &args = {});
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    bool isRunning() const { return !m_base.isEmpty(); }
    QString base() const { return m_base; }   // e.g. http://127.0.0.1:40123
    QString token() const { return m_token; } // a valid access token of the sample user
    QString errorText() const { return m_error; }
    // Writes an endpoints.ini pointing every host at this service.
    bool writeEndpoints(const QString &path) const;

    // The service's control endpoint (see kivra-service --help). `query` is form-encoded, e.g.
    // "kind=stall&path=/method/fql.query&count=1". False (with errorText()) when refused.
    bool setFault(const QString &query);
    bool clearFaults();
    // Other controls: "settings?cancel=failure", "hostile?kind=markup", "token" (answer = token).
    bool control(const QString &pathAndQuery, QString *answer = nullptr);

private:
    std::unique_ptr<QProcess> m_process;
    QString m_base;
    QString m_token;
    QString m_error;
};

// A program a test started; ended (terminated, killed if need be) when the test lets go of it.
struct Running
{
    QProcess process;
    ~Running()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
        }
    }
};

// A small disk of its own for a child process: a tmpfs of `bytes` mounted on `mountPoint` in a user
// and mount namespace (no root needed), where `command` (program first) then runs. Start it with
// QProcess::start(args.takeFirst(), args). smallDiskUnavailable() says why none can be had here
// (empty when one can): tests skip with that reason rather than pass.
QStringList onSmallDisk(qint64 bytes, const QString &mountPoint, const QStringList &command);
QString smallDiskUnavailable();

} // namespace testenv
