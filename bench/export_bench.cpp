// Export of a 5,000-photo album to its HTML page: generating the page and writing it as UTF-16,
// side by side with the floor of building a string of the same length and writing it the same
// way. Prints the median of several runs and the ratio (target: within 3x of the floor).
//   build/bench/export_bench [runs] [photos]
#include "base/unicodetextfile.h"
#include "pages/exportpage.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Rows like the service's: long addresses, captions of varied length with quotes, markup and
// line breaks, some non-ASCII.
QList<Pages::ExportPhoto> album(int count)
{
    QList<Pages::ExportPhoto> photos;
    photos.reserve(count);
    for (int i = 0; i < count; ++i) {
        Pages::ExportPhoto p;
        const QString id = QString::number(10150000000000000LL + i);
        p.srcBig = QStringLiteral("http://127.0.0.1:8080/hphotos-ak-snc6/3_%1_100001_n.jpg").arg(id);
        p.src = QStringLiteral("http://127.0.0.1:8080/hphotos-ak-snc6/3_%1_100001_s.jpg").arg(id);
        p.link = QStringLiteral("http://127.0.0.1:8080/photo.php?fbid=%1&set=a.1015.2048.100001&type=1").arg(id);
        p.objectId = id;
        p.created = QString::number(1325862000 + i);
        p.selected = QStringLiteral("0");
        QString caption = QStringLiteral("Photo %1 at the \"lake\" & Ann's boat\r\n<b>sunny</b> day, K") + QChar(0xF6)
                          + QStringLiteral("ln");
        caption += QString((i * 37) % 300, QLatin1Char('x'));
        p.caption = caption;
        photos.append(p);
    }
    return photos;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5000;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("album.html"));
    const QString floorPath = dir.filePath(QStringLiteral("floor.html"));

    const QList<Pages::ExportPhoto> photos = album(count);
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < photos.size(); ++i)
        rows.append(i);
    Pages::ExportOptions options;
    options.webSite = QStringLiteral("http://127.0.0.1:8080");
    options.shareIcon = Pages::ExportShareIcon(QStringLiteral("http://127.0.0.1:8080"));
    options.css = QString(4000, QLatin1Char(' '));
    options.includeProfile = true;
    options.headerFooter = Pages::DefaultExportHeaderFooter(QStringLiteral("Ann's Photos - Summer"),
                                                            QStringLiteral("https://www.morvane.com"));

    qsizetype length = 0;
    bool ok = true;
    QString error;
    const auto write = [&ok, &error](const QString &file, const QString &text) {
        if (const Result<void> written = WriteUnicodeTextFile(file, text); !written) {
            ok = false;
            error = written.error();
        }
    };
    const double generate =
        bench::medianMs(runs, [&] { length = Pages::ExportPage(options, photos, rows, nullptr).size(); });
    const double exportAll = bench::medianMs(runs, [&] {
        // What an export does per photo: add it, then the page, then the file.
        Pages::ExportPageBuilder builder(options);
        for (qsizetype row : rows)
            builder.addPhoto(photos[row], row, nullptr);
        write(path, builder.page());
    });
    const double floor = bench::medianMs(runs, [&] {
        QString text;
        text.fill(QLatin1Char('x'), length);
        write(floorPath, text);
    });
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("photos %d, page %lld characters (%.1f MB as UTF-16), median of %d runs\n", count,
                static_cast<long long>(length), (length * 2 + 2) / 1e6, runs);
    std::printf("%-34s %9.1f ms\n", "generate only", generate);
    std::printf("%-34s %9.1f ms\n", "export: generate and write", exportAll);
    std::printf("%-34s %9.1f ms\n", "floor: same length string, write", floor);
    std::printf("%-34s %9.2f (target within 3)\n", "ratio export / floor", exportAll / floor);
    return 0;
}
