#pragma once

// The self-closing "Done!" window: shown modally; returns once it has closed itself.
class DoneNotice
{
public:
    virtual ~DoneNotice() = default;
    virtual void showDone() = 0;
};
