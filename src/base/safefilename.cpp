/*
 * Prepares names from the service for the disk and keeps the names of one run apart. cleaned()
 * strips unwanted characters, turns slashes into "_" and trims, and limited() cuts an overlong
 * result through splitExtension() and fitted(). SafePhotoFileName takes the address's last segment
 * and decodes it before this cleaning. RunFileNames::claim numbers a repeated name with the same
 * cutting, so the suffix and the extension are kept.
 */
#include "base/safefilename.h"

#include <QByteArray>

namespace {

// An extension is kept through cutting only when it looks like one.
constexpr qsizetype kMaxExtensionChars = 16;

bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool dropped(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true; // C0, DEL and C1 controls, NUL included
    return isBidiControl(c) || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

QString cleaned(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A valid pair is tested as one code point and is kept or dropped whole, so an emoji
        // survives while half of a pair never does.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!dropped(QChar::surrogateToUcs4(ch, text.at(i + 1))))
                out.append(ch).append(text.at(i + 1));
            ++i;
            continue;
        }
        if (ch.isSurrogate() || dropped(ch.unicode()))
            continue;
        out.append(ch == u'/' || ch == u'\\' ? QChar(u'_') : ch);
    }
    // Trim until stable: " .hidden" and ". name" lose both.
    for (;;) {
        const QString trimmed = out.trimmed();
        qsizetype dots = 0;
        while (dots < trimmed.size() && trimmed.at(dots) == u'.')
            ++dots;
        // The loop stops only when a pass removes nothing. For ". .a": "." goes, giving " .a";
        // then the trim and the dot go, giving "a"; the next pass changes nothing.
        if (dots == 0 && trimmed.size() == out.size())
            break;
        out = trimmed.mid(dots);
    }
    return out;
}

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// `stem` shortened, never inside a surrogate pair, until stem + tail fits MaxFileNameBytes.
QString fitted(QString stem, const QString &tail)
{
    const qsizetype room = MaxFileNameBytes - utf8Size(tail);
    // Byte size is measured in UTF-8, so a character outside the basic range counts for 4 bytes.
    // Chopping the high half left behind keeps the pair whole.
    while (!stem.isEmpty() && utf8Size(stem) > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem.trimmed() + tail;
}

void splitExtension(const QString &name, QString *stem, QString *extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 marks a hidden name, not an extension. For "photo.jpeg" the dot is at 5
    // and 10 - 5 = 5 ≤ 16, so ".jpeg" is kept.
    if (dot > 0 && name.size() - dot <= kMaxExtensionChars) {
        *stem = name.left(dot);
        *extension = name.mid(dot);
    } else {
        *stem = name;
        extension->clear();
    }
}

QString limited(const QString &name)
{
    if (utf8Size(name) <= MaxFileNameBytes)
        return name;
    QString stem;
    QString extension;
    splitExtension(name, &stem, &extension);
    return fitted(stem, extension);
}

} // namespace

QString SafeFileName(const QString &text, const QString &fallback)
{
    QString name = limited(cleaned(text));
    if (name.isEmpty())
        return fallback;
    return name;
}

QString SafePhotoFileName(const QString &address, const QString &objectId)
{
    qsizetype end = address.size();
    // The address ends at whichever of "?" and "#" comes first.
    for (const QChar mark : {QChar(u'?'), QChar(u'#')}) {
        if (const qsizetype at = address.indexOf(mark); at >= 0 && at < end)
            end = at;
    }
    const QString path = address.left(end);
    const QString segment = path.mid(path.lastIndexOf(u'/') + 1);
    // Decoding comes after the cut, so an encoded "%2F" turns into "/" and is then turned into "_"
    // by cleaning.
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(segment.toUtf8()));
    QString fallback = cleaned(objectId);
    if (fallback.isEmpty())
        fallback = QStringLiteral("photo");
    // The fallback is also cut, so an overlong objectId still fits.
    return SafeFileName(decoded, limited(fallback + QStringLiteral(".jpg")));
}

QString RunFileNames::claim(const QString &name)
{
    QString candidate = name;
    if (!m_taken.contains(candidate.toCaseFolded())) {
        m_taken.insert(candidate.toCaseFolded());
        return candidate;
    }
    QString stem;
    QString extension;
    splitExtension(name, &stem, &extension);
    // A second "a.jpg" becomes "a (2).jpg". Its stem is shortened if the suffix would push it past
    // the limit.
    for (int n = 2;; ++n) {
        candidate = fitted(stem, QStringLiteral(" (%1)").arg(n) + extension);
        if (!m_taken.contains(candidate.toCaseFolded())) {
            m_taken.insert(candidate.toCaseFolded());
            return candidate;
        }
    }
}
