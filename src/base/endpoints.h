#pragma once

#include "base/result.h"

#include <QString>
#include <QUrl>

// Base addresses (scheme, host, optional port; no trailing "/") of the service's hosts and of the
// product's web site. Read once at start-up from ResourcesFolder + "endpoints.ini"; without the file,
// or for a missing key, the real service's hosts are used.
struct Endpoints
{
    QString web = QStringLiteral("https://www.facebook.com");
    QString graph = QStringLiteral("https://graph.facebook.com");
    QString fql = QStringLiteral("https://api.facebook.com");
    QString staticContent = QStringLiteral("https://static.ak.fbcdn.net");
    QString site = QStringLiteral("https://www.morvane.com");

    // Reads `path` when it exists (the real hosts when it does not). A malformed address or an
    // unknown key fails with a message naming the file, the key and the value: a silent fall-back
    // would send the token elsewhere.
    static Result<Endpoints> load(const QString &path);
    // True when `value` is scheme://host[:port] with an http(s) scheme and nothing after it.
    static bool isValidBase(const QString &value);
};
