#pragma once

#include <QString>

// The error window: shows the report modally. Closing it ends the program, so in the running
// program this call does not return; a test's stand-in may return.
class ErrorWindow
{
public:
    virtual ~ErrorWindow() = default;
    virtual void showError(const QString &report) = 0;
};
