// Time to build a window shape from a 1920 x 1080 picture with the magenta key: 10 % scattered
// magenta pixels, and a magenta border only. Prints the median of several runs for copying the
// picture into the section, scanning the column runs and assembling the QRegion.
//   build-*/bench/skin_region_bench [runs]
#include "skin/cdibsection.h"
#include "skin/regionscan.h"

#include "benchsupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr QRgb kMagenta = 0xFFFF00FF;

QImage scattered()
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QRandomGenerator rng(2024);
    for (int y = 0; y < kHeight; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = rng.bounded(10) == 0 ? kMagenta : qRgb(x & 0xFF, y & 0xFF, 90);
    }
    return img;
}

QImage bordered(int border)
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(kMagenta);
    for (int y = border; y < kHeight - border; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = border; x < kWidth - border; ++x)
            row[x] = qRgb(59, 89, 153);
    }
    return img;
}

void run(const char *name, const QImage &picture, int runs)
{
    std::vector<double> copy, scan, assemble;
    size_t runCount = 0;
    int rectCount = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        cDIBSection dib;
        dib.CreateFromPicture(picture);
        copy.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const std::vector<ColumnRun> columnRuns = transparentColumnRuns(dib, 0xFF00FF);
        scan.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const QRegion region = regionFromColumnRuns(dib.Width(), dib.Height(), columnRuns);
        assemble.push_back(t.nsecsElapsed() / 1e6);
        runCount = columnRuns.size();
        rectCount = region.rectCount();
    }
    const double c = bench::median(copy), s = bench::median(scan), a = bench::median(assemble);
    std::printf("%-26s runs %7zu  rects %7d  copy %6.2f ms  scan %6.2f ms  region %6.2f ms  "
                "scan+region %6.2f ms\n",
                name, runCount, rectCount, c, s, a, s + a);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // QImage conversions only; no window
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 15;
    std::printf("1920 x 1080, median of %d runs\n", runs);
    run("10 % scattered magenta", scattered(), runs);
    run("magenta border (1 px)", bordered(1), runs);
    run("magenta border (20 px)", bordered(20), runs);
    return 0;
}
