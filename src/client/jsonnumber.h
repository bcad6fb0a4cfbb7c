#pragma once

#include "client/jsonvalue.h"

#include <QString>
#include <QStringView>

// Number conversion of the JSON reader: text made of "+-0123456789.eE" becomes a 32-bit integer
// when it holds none of "E", "e", "."; otherwise a double.
inline bool isJsonNumberChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u'e' || u == u'E';
}

struct NumberConversion
{
    JsonValue value;
    QString failure; // "Overflow" or "Type mismatch"; empty on success
};

NumberConversion convertJsonNumber(QStringView text);
