#include "endpoints.h"

#include "base/filehelpers.h"

#include <QSettings>

namespace {

// A real endpoints file is a few hundred bytes.
constexpr qint64 kMaxFileBytes = 16 * 1024;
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

bool Endpoints::load(const QString &path, Endpoints *out, QString *error)
{
    Endpoints result;
    // Checked first, so that a FIFO or a huge file is refused instead of blocking or taking long.
    RegularFile file;
    if (!ReadRegularFile(path, kMaxFileBytes, &file, error))
        return false;
    if (!file.exists) {
        *out = result;
        return true;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The file %1 could not be read.").arg(path);
        return false;
    }
    const struct
    {
        const char *key;
        QString Endpoints::*member;
    } keys[] = {
        {"web", &Endpoints::web},   {"graph", &Endpoints::graph},
        {"fql", &Endpoints::fql},   {"static", &Endpoints::staticContent},
        {"site", &Endpoints::site},
    };
    const QStringList groups = ini.childGroups();
    for (const QString &group : groups) {
        if (group != QLatin1String("endpoints")) {
            if (error)
                *error = QStringLiteral("The file %1 has an unknown section [%2].").arg(path, quoted(group));
            return false;
        }
    }
    if (!ini.childKeys().isEmpty()) {
        if (error)
            *error = QStringLiteral("The file %1 has the key \"%2\" outside the [endpoints] section.")
                         .arg(path, quoted(ini.childKeys().constFirst()));
        return false;
    }
    ini.beginGroup(QStringLiteral("endpoints"));
    const QStringList present = ini.childKeys();
    for (const QString &key : present) {
        const auto known = std::find_if(std::begin(keys), std::end(keys),
                                        [&key](const auto &k) { return key == QLatin1String(k.key); });
        const QString value = ini.value(key).toString();
        if (known == std::end(keys)) {
            if (error)
                *error = QStringLiteral("The file %1 has an unknown key \"%2\" (value \"%3\").")
                             .arg(path, quoted(key), quoted(value));
            return false;
        }
        if (!isValidBase(value)) {
            if (error)
                *error = QStringLiteral("The file %1 gives the key \"%2\" the value \"%3\", which is not "
                                        "a base address such as https://host or http://host:port.")
                             .arg(path, key, quoted(value));
            return false;
        }
        result.*(known->member) = value;
    }
    *out = result;
    return true;
}
