/*
 * Loads the endpoints INI file into an Endpoints value. It starts from the struct's defaults and
 * overwrites only the keys the file names. load first lets ReadRegularFile refuse anything that is
 * not a small regular file, and only then parses with QSettings. It rejects any section other than
 * [endpoints] and any key outside it, and accepts a key only when it is in the fixed table and its
 * value passes isValidBase. Keys and values that appear in failure messages pass through quoted,
 * so a huge value cannot swell the message.
 */
#include "endpoints.h"

#include "base/filehelpers.h"

#include <QSettings>

namespace {

// A real endpoints file is a few hundred bytes.
constexpr qint64 kMaxFileBytes = 16 * 1024;
// Keys and values longer than this many characters are cut to this length plus "..." when a
// message quotes them.
constexpr qsizetype kMaxQuotedValue = 80;

// A value as a message quotes it: long ones cut short.
QString quoted(const QString &value)
{
    return value.size() <= kMaxQuotedValue ? value : value.left(kMaxQuotedValue) + QStringLiteral("...");
}

} // namespace

bool Endpoints::isValidBase(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    if (!url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    // Reject anything QUrl normalised away (e.g. a trailing "/" or surrounding spaces).
    return url.toString() == value;
}

Result<Endpoints> Endpoints::load(const QString &path)
{
    Endpoints result;
    // Checked first, so that a FIFO or a huge file is refused instead of blocking or taking long.
    const Result<RegularFile> file = ReadRegularFile(path, kMaxFileBytes);
    // A failure of ReadRegularFile is passed on unchanged, and a missing file yields the defaults
    // untouched.
    if (!file)
        return file.failure();
    if (!file->exists)
        return result;
    // QSettings opens the path itself, so the content read above is not used here, only the
    // outcome of its checks.
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return Failure{QStringLiteral("The file %1 could not be read.").arg(path)};
    const struct
    {
        const char *key;
        // A pointer to member lets the one loop below fill whichever field the key names.
        QString Endpoints::*member;
    } keys[] = {
        {"web", &Endpoints::web},   {"graph", &Endpoints::graph},
        {"fql", &Endpoints::fql},   {"static", &Endpoints::staticContent},
        {"site", &Endpoints::site},
    };
    // Any group other than "endpoints" fails the whole load, even when its keys are harmless.
    const QStringList groups = ini.childGroups();
    for (const QString &group : groups) {
        if (group != QLatin1String("endpoints"))
            return Failure{QStringLiteral("The file %1 has an unknown section [%2].").arg(path, quoted(group))};
    }
    if (!ini.childKeys().isEmpty())
        return Failure{QStringLiteral("The file %1 has the key \"%2\" outside the [endpoints] section.")
                           .arg(path, quoted(ini.childKeys().constFirst()))};
    ini.beginGroup(QStringLiteral("endpoints"));
    const QStringList present = ini.childKeys();
    for (const QString &key : present) {
        const auto known = std::find_if(std::begin(keys), std::end(keys),
                                        [&key](const auto &k) { return key == QLatin1String(k.key); });
        const QString value = ini.value(key).toString();
        if (known == std::end(keys))
            return Failure{QStringLiteral("The file %1 has an unknown key \"%2\" (value \"%3\").")
                               .arg(path, quoted(key), quoted(value))};
        if (!isValidBase(value))
            return Failure{QStringLiteral("The file %1 gives the key \"%2\" the value \"%3\", which is not "
                                          "a base address such as https://host or http://host:port.")
                               .arg(path, key, quoted(value))};
        // Only keys present in the file are written, so every other field keeps its default.
        result.*(known->member) = value;
    }
    return result;
}
