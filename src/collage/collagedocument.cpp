#include "collagedocument.h"

#include <QFile>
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
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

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
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    const QString text = decode(bytes);
    return parse(text, out, error);
}

bool CollageDocument::parse(const QString &text, CollageDocument *out, QString *error)
{
    static const QRegularExpression album(QStringLiteral("<album\\s+albumname='([^']*)'"));
    static const QRegularExpression photo(QStringLiteral("<photo\\s+nos='(\\d+)'\\s+name='([^']*)'>(.*?)</photo>"));
    const QRegularExpressionMatch head = album.match(text);
    if (!head.hasMatch()) {
        *error = QStringLiteral("The file holds no album.");
        return false;
    }
    *out = {};
    out->albumTitle = unescape(head.captured(1));
    for (auto it = photo.globalMatch(text, head.capturedEnd()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QUrl address(m.captured(3).trimmed(), QUrl::StrictMode);
        if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
            continue;
        out->photos.append({m.captured(1).toInt(), unescape(m.captured(2)), address});
    }
    return true;
}
