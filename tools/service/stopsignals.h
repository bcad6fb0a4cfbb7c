#pragma once

#include <QObject>

// Turns SIGTERM and SIGINT into a clean QCoreApplication::quit() through a self-pipe, the one
// thing a signal handler may safely do.
class StopSignals final : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent);
    Q_DISABLE_COPY_MOVE(StopSignals)
    bool isReady() const { return m_ready; }

private:
    bool m_ready = false;
};
