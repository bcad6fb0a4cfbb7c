#pragma once

#include <QString>

// Windows that logic calls, seen through the role they play. The windows implement these; tests
// can answer them with small fakes.

// The no-internet prompt: shown modally; returns when it has closed.
class InternetPrompt
{
public:
    virtual ~InternetPrompt() = default;
    virtual void showModal() = 0;
};

// The busy window: shown modeless with one of the messages "Please wait...", "" or "Busy".
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void showBusy(const QString &message) = 0;
    virtual void closeBusy() = 0;
};
