#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Pairs of an application/x-www-form-urlencoded text (a URL query or a form body), in the order
// received. QUrlQuery leaves "+" as a literal "+", so the decoding is done here: "+" is a space,
// then "%xx" is a byte, and the bytes are read as UTF-8.
using FormPairs = QList<QPair<QString, QString>>;

FormPairs decodeForm(const QByteArray &encoded);

// The value of the first pair named `key`; `found` tells an empty value from a missing key.
QString formValue(const FormPairs &pairs, const QString &key, bool *found = nullptr);

// The inverse, used to build redirect addresses: spaces as "+", everything unsafe as "%xx".
QByteArray encodeFormValue(const QString &value);
