// Feeds arbitrary bytes to the collage program's data-file reader, decoded the way a file on disk
// is: it must end, never crash, and account for every entry it read as fetched or refused.
#include "collagedocument.h"

#include <QByteArray>
#include <QStringConverter>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringDecoder decode(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString text = decode(bytes);
    CollageDocument document;
    QString error;
    if (!CollageDocument::parse(text, &document, &error)) {
        if (error.isEmpty())
            abort();
        return 0;
    }
    for (const CollageDocument::Photo &photo : document.photos) {
        const QString scheme = photo.address.scheme();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || photo.address.host().isEmpty())
            abort();
    }
    for (const CollageDocument::Refusal &refusal : document.refused) {
        if (refusal.reason.isEmpty())
            abort();
    }
    if (document.refused.isEmpty() && !document.incomplete && !document.notices().isEmpty())
        abort();
    return 0;
}
