#pragma once

#include <QtGlobal>

struct AppState;

// Bounds of one photo download.
struct DownloadLimits
{
    int transferTimeoutMs = 30000;          // an attempt that receives no byte for this long ends
    int baseDeadlineMs = 120000;            // all attempts of one photo, back-off waits included ...
    qint64 minBytesPerSecond = 64 * 1024;   // ... plus the photo's size at this rate
    qint64 maxBytes = qint64(256) * 1024 * 1024;
    int maxAttempts = 4;
    int firstBackoffMs = 500;               // doubled for every further retry
    int parallel = 4;                       // photos in flight at once

    static DownloadLimits from(const AppState &state);
    // The total time allowed for a photo of `bytes` (announced or received so far).
    qint64 deadlineMs(qint64 bytes) const
    {
        return baseDeadlineMs + (minBytesPerSecond > 0 ? bytes * 1000 / minBytesPerSecond : 0);
    }
};
