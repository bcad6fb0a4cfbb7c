/*
 * Writes the collage to a file by painting it through CollageLayout::paint, each tile's picture
 * decoded from its stored JPEG bytes by a Pictures cache. A JPEG is painted whole into one image
 * and written with QImageWriter. A PNG is painted in bands one tile step high on a second thread,
 * and at most two bands wait for the loop that feeds PngStream and reports progress. Output goes
 * to a QSaveFile that SaveCollage commits only after the writer has succeeded.
 */
#include "collagesave.h"

#include "collagelayout.h"
#include "pngstream.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Larger than this (about 256 MB as one picture) is written as PNG only.
constexpr qint64 kMostWholePixels = 64LL * 1024 * 1024;
constexpr int kJpegQuality = 90;

// Case-insensitive, so "Photo.JPG" counts as JPEG, while any other suffix, or none, is written as
// PNG.
bool wantsJpeg(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

// The tiles' pictures, each decoded once while the bands that may show it are drawn.
class Pictures final
{
public:
    Pictures(const CollageLayout &layout, const QList<QByteArray> &stored) : m_layout(layout), m_stored(stored) {}
    // Null for an index past the list or for an empty entry; otherwise the picture is decoded on
    // first use and the cached image is returned on every later call.
    QImage at(int index)
    {
        if (index >= m_stored.size() || m_stored.at(index).isEmpty())
            return {};
        auto it = m_decoded.find(index);
        if (it == m_decoded.end())
            it = m_decoded.insert(index, QImage::fromData(m_stored.at(index), "JPG"));
        return *it;
    }
    // Bands are drawn top-down, so a tile whose reach ends above `y` is never drawn again. Tile 0
    // spans y 48 to 267 and reaches to 283: after the first band (rows 0 to 227) it is kept, and
    // after the second (up to row 455) it is dropped.
    void forgetAbove(int y)
    {
        for (auto it = m_decoded.begin(); it != m_decoded.end();)
            it = m_layout.reach(it.key()).bottom() < y ? m_decoded.erase(it) : std::next(it);
    }

private:
    // Both references must outlive this object; SaveCollage holds them for the whole save.
    const CollageLayout &m_layout;
    const QList<QByteArray> &m_stored;
    QHash<int, QImage> m_decoded;
};

// The whole collage as one JPEG picture.
bool writeJpeg(const CollageLayout &layout, Pictures &pictures, QSaveFile &file, QString *error)
{
    const auto picture = [&pictures](int index) { return pictures.at(index); };
    // The whole picture at 4 bytes a pixel, which is why SaveCollage refuses a JPEG above
    // kMostWholePixels.
    QImage whole(layout.size(), QImage::Format_RGB32);
    {
        QPainter painter(&whole);
        // Nothing is forgotten here: every decoded tile stays cached until the save returns.
        layout.paint(painter, whole.rect(), picture);
    }
    QImageWriter writer(&file, "JPG");
    writer.setQuality(kJpegQuality);
    if (!writer.write(whole)) {
        *error = QStringLiteral("%1 could not be written: %2").arg(file.fileName(), writer.errorString());
        return false;
    }
    return true;
}

// The collage as a PNG picture written band by band.
bool writePng(const CollageLayout &layout, Pictures &pictures, QSaveFile &file,
              const std::function<bool(int percent)> &progress, QString *error)
{
    const QSize size = layout.size();
    const auto picture = [&pictures](int index) { return pictures.at(index); };
    PngStream png(&file, size.width(), size.height());
    // One row of tiles a band: each tile is decoded once, and a band of the widest collage is
    // some tens of MB. The bands are drawn on a thread of their own while the last one is
    // compressed, a couple ahead at most.
    const int bandHeight = CollageLayout::kTile + CollageLayout::kGap;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QImage> drawn;
    bool allDrawn = false;
    bool stop = false;
    // Each band is painted in collage coordinates shifted up by `top`, and the last band is cut to
    // what is left: a one-row collage 284 px high gives bands of 228 and 56 rows.
    std::thread drawing([&] {
        for (int top = 0; top < size.height(); top += bandHeight) {
            const int rows = qMin(bandHeight, size.height() - top);
            QImage band(size.width(), rows, QImage::Format_RGB32);
            {
                QPainter painter(&band);
                painter.translate(0, -top);
                layout.paint(painter, QRect(0, top, size.width(), rows), picture);
            }
            // Done before waiting on the queue, so the decoded tiles of at most two rows are held
            // at once.
            pictures.forgetAbove(top + rows);
            std::unique_lock<std::mutex> held(lock);
            // Waits while two bands are already queued, which bounds memory, unless the writer has
            // asked it to stop.
            changed.wait(held, [&] { return drawn.size() < 2 || stop; });
            // Returns without setting allDrawn; only halt sets stop, and halt joins the thread
            // rather than waiting on the queue.
            if (stop)
                return;
            drawn.push_back(std::move(band));
            changed.notify_all();
        }
        const std::lock_guard<std::mutex> held(lock);
        allDrawn = true;
        changed.notify_all();
    });
    // Wakes the drawing thread out of its wait and joins it before the function returns, since the
    // thread uses this function's locals by reference.
    const auto halt = [&] {
        {
            const std::lock_guard<std::mutex> held(lock);
            stop = true;
            changed.notify_all();
        }
        drawing.join();
    };
    for (int written = 0;;) {
        QImage band;
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return !drawn.empty() || allDrawn; });
            // The queue is empty here only once allDrawn is set, so leaving the loop means every
            // band has been written.
            if (drawn.empty())
                break;
            band = std::move(drawn.front());
            drawn.pop_front();
            // Frees a place in the queue for the drawing thread.
            changed.notify_all();
        }
        if (!png.write(band)) {
            halt();
            *error = QStringLiteral("%1 could not be written: %2").arg(file.fileName(), png.errorString());
            return false;
        }
        written += band.height();
        // The share of rows written is computed in 64 bits: a collage 2564 px high reports 8 %
        // after its first 228-row band. A false answer stops the drawing thread and fails the
        // save.
        if (progress && !progress(int(qint64(written) * 100 / size.height()))) {
            halt();
            *error = QStringLiteral("The save was stopped.");
            return false;
        }
    }
    // The drawing thread has set allDrawn and is ending, so this join is short.
    drawing.join();
    if (!png.finish()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(file.fileName(), png.errorString());
        return false;
    }
    return true;
}

} // namespace

bool SaveCollage(const CollageLayout &layout, const QList<QByteArray> &stored, const QString &path,
                 const std::function<bool(int percent)> &progress, QString *error)
{
    const QSize size = layout.size();
    const bool jpeg = wantsJpeg(path);
    // Checked before the file is opened. The limit is 67,108,864 pixels, so 8192 x 8192 may still
    // be JPEG and 8192 x 8193 may not.
    if (jpeg && qint64(size.width()) * size.height() > kMostWholePixels) {
        *error =
            QStringLiteral("A collage this large (%1 x %2 pixels) is saved as PNG only: choose a name ending in .png.")
                .arg(size.width())
                .arg(size.height());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    Pictures pictures(layout, stored);
    if (!(jpeg ? writeJpeg(layout, pictures, file, error) : writePng(layout, pictures, file, progress, error)))
        return false;
    // QSaveFile replaces `path` only here; on any earlier return the existing file stays as it
    // was.
    if (!file.commit()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    // Reported after the commit; its answer is ignored, since nothing is left to stop.
    if (progress)
        progress(100);
    return true;
}
