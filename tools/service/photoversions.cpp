/*
 * Makes versioned photo bytes and the HTTP answer that serves them. apply inserts a JPEG comment
 * segment naming the version, so each version has different bytes. PhotoAnswer hashes those bytes
 * into a strong ETag and derives Last-Modified from the version number. It answers a single byte
 * range with 206 or 416, and everything else with the whole photo. The caller passes apply's
 * output and the same version number to PhotoAnswer.
 */
#include "photoversions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

QByteArray PhotoVersions::apply(const QByteArray &jpeg, int version)
{
    // Version 0 and input that does not begin with the start-of-image marker come back unchanged.
    if (version <= 0 || !jpeg.startsWith("\xFF\xD8"))
        return jpeg;
    const QByteArray text = "kivra-service photo version " + QByteArray::number(version);
    QByteArray segment("\xFF\xFE", 2);
    // The big-endian length field counts its own two bytes but not the FF FE marker. A 29-byte
    // text, as for version 3, gives 31, written as 0x00 0x1F.
    const int length = int(text.size()) + 2;
    segment.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF)).append(text);
    QByteArray out = jpeg;
    // Offset 2 places the segment directly after the start-of-image marker.
    out.insert(2, segment);
    return out;
}

namespace {

QByteArray httpDate(const QDateTime &when)
{
    // The C locale keeps day and month names in English whatever the system locale is. For
    // example, version 2 gives "Sun, 01 Jan 2012 02:00:00 GMT".
    return QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

} // namespace

ServiceAnswer PhotoAnswer(const ServiceRequest &request, const QByteArray &body, int version)
{
    // The tag is the first 32 hex digits (16 bytes) of the SHA-256 of the served bytes, in quotes.
    // It changes with each version because apply changes the bytes.
    const QByteArray etag = '"' + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(32) + '"';
    // A fixed date per version: the data set is generated the same on every start.
    const QDateTime modified =
        QDateTime(QDate(2012, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(qint64(version) * 3600);
    // Every answer, whether 200, 206 or 416, carries the same four headers.
    const auto withHeaders = [&](int status, const QByteArray &bytes) {
        ServiceAnswer answer = ServiceAnswer::bytes(status, "image/jpeg", bytes);
        answer.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("max-age=1209600")});
        answer.headers.append({QByteArrayLiteral("ETag"), etag});
        answer.headers.append({QByteArrayLiteral("Last-Modified"), httpDate(modified)});
        answer.headers.append({QByteArrayLiteral("Accept-Ranges"), QByteArrayLiteral("bytes")});
        return answer;
    };
    const QByteArray range = request.header("Range").trimmed();
    // Any method other than GET, HEAD included, ignores Range and gets the whole body.
    if (range.isEmpty() || request.method != "GET")
        return withHeaders(200, body);
    const QByteArray ifRange = request.header("If-Range").trimmed();
    // Only the strong validator counts; a date or a weak tag asks for the whole photo.
    if (!ifRange.isEmpty() && ifRange != etag)
        return withHeaders(200, body);
    static const QRegularExpression single(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const auto match = single.match(QString::fromLatin1(range));
    // Only one range is understood; "bytes=0-9,20-29" or "bytes=-" falls back to 200.
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return withHeaders(200, body);
    const qint64 size = body.size();
    qint64 first = 0;
    qint64 last = size - 1;
    if (match.captured(1).isEmpty()) { // the last n bytes
        // For a 300-byte body, "bytes=-500" gives first 0 and last 299. "bytes=-0" gives first
        // equal to the size, which leads to 416.
        first = qMax<qint64>(0, size - match.captured(2).toLongLong());
    } else {
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            last = qMin(last, match.captured(2).toLongLong());
    }
    // This covers cases like "bytes=50-10" and a start at or past the end. For an empty body,
    // every range gets 416.
    if (first >= size || first > last) {
        ServiceAnswer answer = withHeaders(416, {});
        answer.headers.append({QByteArrayLiteral("Content-Range"), "bytes */" + QByteArray::number(size)});
        return answer;
    }
    ServiceAnswer answer = withHeaders(206, body.mid(first, last - first + 1));
    answer.headers.append(
        {QByteArrayLiteral("Content-Range"),
         "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(size)});
    return answer;
}
