/*
 * Converts the text of a JSON number. Text holding '.', 'e' or 'E' goes through from_chars as a
 * double, and any other text is read digit by digit as a 32-bit integer. Failures come back as the
 * failure text "Overflow" or "Type mismatch" with an empty value. An out-of-range double is sorted
 * by tooLarge into an overflow or a zero.
 */
#include "client/jsonnumber.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

const QString kOverflow = QStringLiteral("Overflow");
const QString kTypeMismatch = QStringLiteral("Type mismatch");

NumberConversion convertInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return {JsonValue(), kTypeMismatch};
    // Magnitude of the most negative value; stop counting once past it (the digits may be many).
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return {JsonValue(), kTypeMismatch};
        if (!overflow) {
            magnitude = magnitude * 10 + (u - u'0');
            // For example "-2147483648" reaches magnitude 2147483648, equal to the limit, and is
            // kept; "2147483648" without the sign passes it and overflows.
            overflow = magnitude > limit;
        }
    }
    if (overflow)
        return {JsonValue(), kOverflow};
    // The magnitude is at most the limit here, so the negation and the cast stay inside qint32.
    return {JsonValue(qint32(negative ? -magnitude : magnitude)), {}};
}

// Whether an out-of-range decimal is too large (rather than too small): compares the position of
// its first significant digit plus its exponent with zero.
bool tooLarge(const QByteArray &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    qint64 integerDigits = 0, leadingFractionZeros = 0;
    bool significant = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        significant = significant || text[i] != '0';
        if (significant)
            ++integerDigits;
    }
    if (i < n && text[i] == '.')
        for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (!significant && text[i] == '0')
                ++leadingFractionZeros;
            else
                significant = true;
        }
    qint64 exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < n && text[i] == '-';
        if (i < n && (text[i] == '-' || text[i] == '+'))
            ++i;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min<qint64>(exponent * 10 + (text[i] - '0'), qint64(1) << 40);
        if (negative)
            exponent = -exponent;
    }
    // For "0.001e5": no integer digits and two leading fraction zeros give -2, plus 5 is 3 > 0,
    // too large. For "123e-400": 3 - 400 < 0, too small.
    const qint64 magnitude = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
    return magnitude + exponent > 0;
}

NumberConversion convertDouble(QStringView text)
{
    QByteArray latin = text.toLatin1();
    bool negative = false;
    qsizetype start = 0;
    if (!latin.isEmpty() && (latin[0] == '+' || latin[0] == '-')) {
        negative = latin[0] == '-';
        start = 1;
    }
    const char *first = latin.constData() + start;
    const char *last = latin.constData() + latin.size();
    // from_chars takes no sign of its own beyond '-', and no second sign at all.
    if (first == last || *first == '+' || *first == '-')
        return {JsonValue(), kTypeMismatch};
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Only a fully consumed text counts as out of range; trailing characters make it a mismatch
    // instead.
    if (ec == std::errc::result_out_of_range && end == last) {
        if (tooLarge(latin.mid(start)))
            return {JsonValue(), kOverflow};
        // Too small to represent, so it becomes zero; the sign is still applied below.
        value = 0.0;
    } else if (ec != std::errc() || end != last) {
        return {JsonValue(), kTypeMismatch};
    }
    return {JsonValue(negative ? -value : value), {}};
}

} // namespace

NumberConversion convertJsonNumber(QStringView text)
{
    for (QChar c : text)
        if (c == u'.' || c == u'e' || c == u'E')
            return convertDouble(text);
    return convertInteger(text);
}
