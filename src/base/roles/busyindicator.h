#pragma once

#include <QString>

// The busy window: shown modeless with one of the messages "Please wait...", "" or "Busy".
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void showBusy(const QString &message) = 0;
    virtual void closeBusy() = 0;
};
