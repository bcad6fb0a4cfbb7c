#pragma once

#include <QByteArray>
#include <QString>

struct SampleUser;

// The Graph API's JSON texts, written the way the service wrote them: "/" as "\/", non-ASCII as
// "\uXXXX", keys in the service's order.
namespace graphjson {

QByteArray string(const QString &text);
QByteArray me(const SampleUser &user, const QString &link);
// The 400 answer to /me without a token (code 2500) and to a bad token (code 190).
QByteArray missingTokenError();
QByteArray invalidTokenError();
QString missingTokenMessage();
QString invalidTokenMessage();
QByteArray pictureData(const QString &url, bool silhouette);

} // namespace graphjson
