#pragma once

#include <QtGlobal>

struct AppState;

// Bounds of one photo download.
struct DownloadLimits
{
    int transferTimeoutMs = 30000; // an attempt on the wire that receives no byte for this long ends
    int baseDeadlineMs = 120000;   // all attempts of one photo from its first on the wire, back-off waits included ...
    qint64 minBytesPerSecond = 64 * 1024; // ... plus the photo's size at this rate
    qint64 maxBytes = qint64(256) * 1024 * 1024;
    int maxAttempts = 4;
    int firstBackoffMs = 500; // doubled for every further retry
    // Photos handed to the network at once. The network access manager opens at most six
    // connections to a host and queues the rest; twice that keeps the next request waiting at
    // every connection, instead of each one idling until the UI thread has taken in its last
    // answer and asked for another (a quarter faster on an album of small photos).
    int parallel = 12;

    static DownloadLimits from(const AppState &state);
    // The total time allowed for a photo of `bytes` (announced or received so far).
    qint64 deadlineMs(qint64 bytes) const
    {
        return baseDeadlineMs + (minBytesPerSecond > 0 ? bytes * 1000 / minBytesPerSecond : 0);
    }
};
