#pragma once

#include "httpmessage.h"

#include <QByteArray>
#include <QHash>

// Photos replaced while the service runs: each replacement is a new version of the photo's file
// (other bytes, another ETag and Last-Modified), as when its owner uploads an edited picture.
class PhotoVersions final
{
public:
    void bump(qint64 objectId) { ++m_versions[objectId]; }
    int version(qint64 objectId) const { return m_versions.value(objectId); }
    // The bytes of `version` of a JPEG: a comment segment naming the version after its start marker.
    static QByteArray apply(const QByteArray &jpeg, int version);

private:
    QHash<qint64, int> m_versions;
};

// A photo's answer with its validators (a strong ETag of its bytes, Last-Modified by its version)
// and, for a "Range: bytes=..." request, the part asked for (206) or 416. A range that is not a
// single one of bytes, or an If-Range that does not match the current ETag, gets the whole photo.
ServiceAnswer PhotoAnswer(const ServiceRequest &request, const QByteArray &body, int version);
