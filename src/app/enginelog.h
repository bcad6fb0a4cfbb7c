#pragma once

#include <QStringList>

// The page engine reports its graphics set-up (GL type, surface, start parameters) on every start.
// It stays quiet unless `arguments` hold "--verbose"; QT_LOGGING_RULES still wins over both.
// Call before the first browser profile is made.
void QuietPageEngineLog(const QStringList &arguments);
