/*
 * Reads a collage data file into a CollageDocument: the album title and declared photo count, the
 * photos whose address is an http or https URL, and the entries refused with a reason. read checks
 * the size, picks the encoding from the byte-order mark and hands the text to parse. parse finds
 * the album element by regular expression, then walks the photo elements one by one from the end
 * of the last match. A file cut short is marked incomplete rather than failed, and notices turns
 * the refusals and the cut into messages for the user.
 */
#include "collagedocument.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The data file is small; anything larger is not one of ours.
constexpr qint64 kMostBytes = 16 * 1024 * 1024;

QString unescape(QString text)
{
    // The writer's replacements undone in the reverse order ("&amp;" last).
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    // With &amp; undone last, a text stored as &amp;lt; ends as &lt; and not as <.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Why `text` is not fetched; empty when it is a web address.
QString refusalOf(const QString &text, QUrl *address)
{
    if (text.isEmpty())
        return QStringLiteral("an empty address");
    *address = QUrl(text, QUrl::StrictMode);
    const QString scheme = address->scheme().toLower();
    if (!address->isValid())
        return scheme.isEmpty() ? QStringLiteral("not an address") : scheme + u':';
    if (scheme.isEmpty())
        return QStringLiteral("a plain path");
    // Any other scheme is itself the reason, such as "file:", so notices groups refusals by
    // scheme.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return scheme + u':';
    if (address->host().isEmpty())
        return QStringLiteral("a web address without a host");
    return {};
}

} // namespace

QStringList CollageDocument::notices() const
{
    QStringList out;
    if (!refused.isEmpty()) {
        QMap<QString, int> byReason;
        for (const Refusal &r : refused)
            ++byReason[r.reason];
        QStringList parts;
        // QMap keeps the reasons sorted, so one "a plain path" and two "ftp:" refusals read "a
        // plain path (1), ftp: (2)".
        for (auto it = byReason.cbegin(); it != byReason.cend(); ++it)
            parts << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
        out << (refused.size() == 1 ? QStringLiteral("1 photo was left out")
                                    : QStringLiteral("%1 photos were left out").arg(refused.size()))
                   + QStringLiteral(": only web addresses (http, https) are fetched, and these were not: ")
                   + parts.join(QStringLiteral(", ")) + u'.';
    }
    if (incomplete) {
        // Refused entries count as read, so a file naming 10 photos that holds 7 photos and 2
        // refusals reports 9.
        const int read = int(photos.size() + refused.size());
        out << (declaredCount > read ? QStringLiteral("The collage file is incomplete: it names %1 photos but holds "
                                                      "only %2; the collage shows the photos before the cut.")
                                           .arg(declaredCount)
                                           .arg(read)
                                     : QStringLiteral("The collage file is incomplete: it ends before the album does; "
                                                      "the collage shows the photos before the cut."));
    }
    return out;
}

bool CollageDocument::read(const QString &path, CollageDocument *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be opened: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > kMostBytes) {
        *error = QStringLiteral("%1 is too large to be a collage file.").arg(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // UTF-16 with its byte-order mark as written; UTF-8 is taken too.
    auto encoding = QStringConverter::encodingForData(bytes);
    // Without a byte-order mark the bytes are taken as UTF-8.
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    const QString text = decode(bytes);
    return parse(text, out, error);
}

bool CollageDocument::parse(const QString &text, CollageDocument *out, QString *error)
{
    static const QRegularExpression album(QStringLiteral("<album\\s+albumname='([^']*)'(?:\\s+photocount='(\\d+)')?"));
    static const QRegularExpression photo(QStringLiteral("<photo\\s+nos='(\\d+)'\\s+name='([^']*)'>(.*?)</photo>"));
    const QRegularExpressionMatch head = album.match(text);
    if (!head.hasMatch()) {
        *error = QStringLiteral("The file holds no album.");
        return false;
    }
    *out = {};
    out->albumTitle = unescape(head.captured(1));
    if (head.hasCaptured(2))
        out->declaredCount = head.captured(2).toInt();
    qsizetype at = head.capturedEnd();
    for (;;) {
        // Each match is anchored at the next "<photo", so one bad entry cannot swallow the entries
        // after it.
        const qsizetype next = text.indexOf(QLatin1String("<photo"), at);
        if (next < 0)
            break;
        const QRegularExpressionMatch m =
            photo.match(text, next, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            // An element that never closes is where the file was cut; one that closes is unreadable.
            const qsizetype close = text.indexOf(QLatin1String("</photo>"), next);
            if (close < 0) {
                out->incomplete = true;
                return true;
            }
            // An unreadable entry has no number to read, so it is numbered by its place in the
            // file: the third entry gets 3.
            out->refused.append(
                {int(out->photos.size() + out->refused.size() + 1), QStringLiteral("an unreadable entry")});
            // 8 is the length of "</photo>".
            at = close + 8;
            continue;
        }
        at = m.capturedEnd();
        QUrl address;
        const QString reason = refusalOf(m.captured(3).trimmed(), &address);
        if (!reason.isEmpty())
            out->refused.append({m.captured(1).toInt(), reason});
        else
            out->photos.append({m.captured(1).toInt(), unescape(m.captured(2)), address});
    }
    const int read = int(out->photos.size() + out->refused.size());
    // The file also counts as incomplete when no "</album>" follows the last entry, or when fewer
    // entries were read than photocount declares; the photos read are still returned.
    out->incomplete = text.indexOf(QLatin1String("</album>"), at) < 0 || out->declaredCount > read;
    return true;
}
