#pragma once

#include "base/result.h"

#include <QEventLoop>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ProgramPage;
class QObject;

// Hands `call` the callback of a page helper and waits for its answer at most `limitMs` while
// events run as `flags` allow; the wait also ends when `stopWith` (if given) is destroyed. The
// answer, or nothing when none came. An answer after the wait reaches nothing of the caller's.
std::optional<QVariant> WaitForPageAnswer(const std::function<void(std::function<void(const QVariant &)>)> &call,
                                          int limitMs, QEventLoop::ProcessEventsFlags flags,
                                          const QObject *stopWith = nullptr);

// Writes a program page's text to `path` (one line, CR LF after it; its folder made when missing)
// and loads that file in `page`, waiting at most `limitMs` while events run as `flags` allow. Fails
// with the reason when the file could not be written or the page did not load (in time).
Result<void> WriteAndLoadPage(ProgramPage *page, const QString &path, const QString &html, int limitMs,
                              QEventLoop::ProcessEventsFlags flags);
