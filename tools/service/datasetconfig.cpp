/*
 * Turns preset names and hostile-content switches into a DataSetConfig and hashes the config into
 * a short fingerprint. fromPreset starts from the defaults and changes them only for "large".
 * addHostile sets one switch per call, so several calls combine. hostileKinds supplies the names
 * shown in error messages.
 */
#include "datasetconfig.h"

#include <QCryptographicHash>

bool DataSetConfig::fromPreset(const QString &name, DataSetConfig *out)
{
    DataSetConfig config;
    if (name == QLatin1String("small")) {
        // the defaults
    } else if (name == QLatin1String("large")) {
        config.friends = 2000;
        config.pages = 500;
        config.albums = 10000;
        config.maxPhotos = 60;
        config.bigAlbums = 10;
        config.bigAlbumPhotos = 1000;
    } else {
        return false;
    }
    *out = config;
    return true;
}

QStringList DataSetConfig::hostileKinds()
{
    return {QStringLiteral("markup"), QStringLiteral("photo-dotdot"), QStringLiteral("photo-empty"),
            QStringLiteral("photo-long"), QStringLiteral("long-name[=N]")};
}

bool DataSetConfig::addHostile(const QString &kind, QString *error)
{
    // Splits at the first '=': "long-name=500" gives name long-name and value "500". Only the name
    // is trimmed.
    const QString name = kind.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = kind.section(QLatin1Char('='), 1);
    if (name == QLatin1String("markup")) {
        markup = true;
    } else if (name == QLatin1String("photo-dotdot")) {
        photoDotDot = true;
    } else if (name == QLatin1String("photo-empty")) {
        photoEmpty = true;
    } else if (name == QLatin1String("photo-long")) {
        photoLong = true;
    } else if (name == QLatin1String("long-name")) {
        bool ok = true;
        // A bare long-name means 10000 characters. Otherwise the value must parse as an int from 1
        // to 10000000.
        const int length = value.isEmpty() ? 10000 : value.toInt(&ok);
        if (!ok || length < 1 || length > 10000000) {
            *error = QStringLiteral("long-name wants a length from 1 to 10000000, not \"%1\"").arg(value);
            return false;
        }
        longAlbumName = length;
    } else {
        *error = QStringLiteral("unknown hostile content \"%1\" (known: %2)")
                     .arg(kind, hostileKinds().join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

QByteArray DataSetConfig::fingerprint() const
{
    // The four hostile flags are written as four digits with no separator between them. The
    // defaults give "1|30|10|150|40|1|200|0000|0|0".
    const QString text = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8%9%10%11|%12|%13")
                             .arg(seed)
                             .arg(friends)
                             .arg(pages)
                             .arg(albums)
                             .arg(maxPhotos)
                             .arg(bigAlbums)
                             .arg(bigAlbumPhotos)
                             .arg(int(markup))
                             .arg(int(photoDotDot))
                             .arg(int(photoEmpty))
                             .arg(int(photoLong))
                             .arg(longAlbumName)
                             .arg(tiedModified);
    // Keeps the first 16 hex characters of the SHA-1 of that text.
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}
