#pragma once

// The no-internet prompt: shown modally; returns when it has closed.
class InternetPrompt
{
public:
    virtual ~InternetPrompt() = default;
    virtual void showModal() = 0;
};
