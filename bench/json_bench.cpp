// MB/s of the program's JSON reader on Graph-like texts of 1 MB and 20 MB, side by side with
// QJsonDocument on the same text. Prints one line per size; the median of several runs.
//   build-*/bench/json_bench [runs]
#include "client/json.h"

#include "benchsupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Appends one record per pass until the text reaches targetBytes, so the result overshoots by at
// most one record plus the closing tail.
QByteArray graphLikeText(qsizetype targetBytes)
{
    QByteArray out = "{\"data\":[";
    for (int i = 0; out.size() < targetBytes; ++i) {
        // A comma before every record but the first keeps the array valid.
        if (i)
            out += ',';
        out +=
            "{\"id\":\"1000012345" + QByteArray::number(10000 + i) + "\",\"name\":\"Friend N\xc3\xa9mo "
            + QByteArray::number(i)
            + "\",\"first_name\":\"Friend\",\"last_name\":\"N\xc3\xa9mo\","
              "\"link\":\"http://www.example.com/profile.php?id="
            + QByteArray::number(i)
            + "\","
              "\"timezone\":"
            + QByteArray::number(i % 24 - 12)
            + ",\"locale\":\"en_US\",\"verified\":true,"
              "\"score\":"
            + QByteArray::number(i * 0.37, 'g', 6)
            + ",\"about\":null,"
              "\"updated_time\":\"2011-01-05T13:44:17+0000\",\"location\":{\"city\":\"Lyon\",\"country\":\"France\"},"
              "\"tags\":[\"a\",\"b\",\"c\"],\"bio\":\"Says \\\"hi\\\" \\u00e9\\n and more text to read\"}";
    }
    out += "],\"paging\":{\"next\":\"http://www.example.com/next\"}}";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or non-positive argument becomes 1, because atoi yields 0 and std::max raises
    // it.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    std::printf("%-8s %12s %12s %12s %8s\n", "size", "JSON::Parse", "+UTF-8 dec.", "QJsonDoc", "ratio");
    // The sizes are 1,048,576 and 20,971,520 bytes.
    for (qsizetype size : {qsizetype(1) << 20, qsizetype(20) << 20}) {
        const QByteArray utf8 = graphLikeText(size);
        const QString text = QString::fromUtf8(utf8);
        // MB is taken from the generated length in units of 10^6 bytes, not from the target.
        const double mb = utf8.size() / 1e6;

        bool ok = true;
        // Times parsing of text that is already decoded. Once ok turns false, && skips the later
        // parses, and the program exits before printing.
        const double ours = bench::medianMs(runs, [&] { ok = ok && JSON::Parse(text).diagnostic.isEmpty(); });
        // Adds UTF-8 decoding, so it starts from the same bytes QJsonDocument gets.
        const double oursDecode = bench::medianMs(runs, [&] { JSON::Parse(QString::fromUtf8(utf8)); });
        const double qt = bench::medianMs(runs, [&] { ok = ok && !QJsonDocument::fromJson(utf8).isNull(); });
        if (!ok) {
            std::fprintf(stderr, "a reader failed on the generated text\n");
            return 1;
        }
        // For example, 1.05 MB parsed in 10 ms prints 105.0 MB/s.
        std::printf("%-8s %7.1f MB/s %7.1f MB/s %7.1f MB/s %8.2f\n", size == (qsizetype(1) << 20) ? "1 MB" : "20 MB",
                    mb / (ours / 1000), mb / (oursDecode / 1000), mb / (qt / 1000), qt / ours);
    }
    std::printf("ratio = QJsonDocument time / JSON::Parse time (above 1: ours is faster)\n");
    return 0;
}
