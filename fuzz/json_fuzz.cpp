// Feeds arbitrary text to the JSON reader: it must end, never crash, keep its nesting cap and
// write whole diagnostic lines. The first byte chooses how the rest becomes text: UTF-8, or raw
// UTF-16 code units (so lone surrogates reach the reader too).
#include "client/json.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

int depthOf(const JsonValue &v)
{
    int deepest = 0;
    if (const JsonDictionary *d = v.dictionary()) {
        for (const QString &k : d->keys())
            deepest = std::max(deepest, depthOf(*d->value(k)));
        return deepest + 1;
    }
    if (const JsonCollection *c = v.collection()) {
        for (qsizetype i = 1; i <= c->count(); ++i)
            deepest = std::max(deepest, depthOf(*c->item(i)));
        return deepest + 1;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const QString text =
        (data[0] & 1) ? QString(reinterpret_cast<const QChar *>(bytes), n / 2) : QString::fromUtf8(bytes, n);

    const JSON::ParseResult r = JSON::Parse(text);
    if (!r.diagnostic.isEmpty() && !r.diagnostic.endsWith(QStringLiteral("\r\n")))
        abort();
    if (r.root) {
        if (!r.root->dictionary() && !r.root->collection())
            abort();
        if (depthOf(*r.root) > JSON::MaxDepth)
            abort();
    } else if (r.diagnostic.isEmpty()) {
        abort();
    }
    return 0;
}
