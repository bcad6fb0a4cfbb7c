/*
 * Decodes form-encoded bytes into ordered name/value pairs, finds the first value for a key, and
 * encodes one value back, with "+" standing for a space both ways.
 */
#include "formquery.h"

FormPairs decodeForm(const QByteArray &encoded)
{
    FormPairs pairs;
    const QList<QByteArray> parts = encoded.split('&');
    for (const QByteArray &part : parts) {
        // Empty pieces, as from "a=1&&b=2" or a trailing "&", give no pair; a piece with no "="
        // becomes a key with an empty value.
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        QByteArray key = eq < 0 ? part : part.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        key.replace('+', ' ');
        value.replace('+', ' ');
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

QString formValue(const FormPairs &pairs, const QString &key, bool *found)
{
    for (const auto &pair : pairs) {
        if (pair.first == key) {
            if (found)
                *found = true;
            return pair.second;
        }
    }
    if (found)
        *found = false;
    return {};
}

QByteArray encodeFormValue(const QString &value)
{
    QByteArray encoded = value.toUtf8().toPercentEncoding(" ");
    encoded.replace(' ', '+');
    return encoded;
}
