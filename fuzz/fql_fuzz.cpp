// Feeds arbitrary bytes to the FQL answer reader: it must end, never crash, and keep its
// contract: records only for a well-formed answer, a reason for anything else.
#include "client/fql.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const auto table : {u"album", u"user"}) {
        const Fql::Answer a = Fql::ReadAnswer(bytes, table);
        if (a.kind != Fql::Answer::Kind::Records && !a.records.isEmpty())
            abort();
        if (a.kind != Fql::Answer::Kind::Records && a.problem.isEmpty())
            abort();
        for (const Fql::Record &r : a.records) {
            for (const auto &[name, text] : r.fields) {
                if (name.isEmpty() || !r.field(name).has_value())
                    abort();
            }
        }
    }
    if (Fql::ContainsErrorResponse(QString::fromUtf8(bytes)) != QString::fromUtf8(bytes).contains(u"<error_response"))
        abort();
    return 0;
}
