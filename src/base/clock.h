#pragma once

#include <QDateTime>

// "Now" for everything that stamps or names things by the local date, so a test can set it.
namespace Clock {
QDateTime now();
// Tests only: a fixed local time; an invalid QDateTime goes back to the real clock.
void setNow(const QDateTime &fixed);
} // namespace Clock
