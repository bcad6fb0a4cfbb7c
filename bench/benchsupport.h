#pragma once

// What the benchmarks share: medians, the local service started for a run, and a caller window
// that draws nothing.
#include "base/roles/callerwindow.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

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

// A caller window that draws nothing: a benchmark measures the client, not a widget.
class QuietCaller final : public QObject, public CallerWindow
{
public:
    void setProgressStatusCaption(const QString &) override { ++calls; }
    void CheckProgressCaption() override {}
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
