#include "collagebands.h"

#include "collagelayout.h"
#include "pngstream.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <deque>
#include <future>

namespace {
// Pictures held for bands not yet made (about 140 KB each); the JPEG bytes of any more, when a
// photo that holds a band up lets the later ones pile up.
constexpr int kMostPictures = 768;
constexpr qint64 kCopyBytes = 4 << 20;
constexpr int kBandHeight = CollageLayout::kTile + CollageLayout::kGap;
// Share of the save's progress spent waiting for the last bands; the copy takes the rest.
constexpr int kMakingShare = 90;
} // namespace

CollageBands::CollageBands(const CollageLayout &layout)
    : m_layout(layout),
      m_file(std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kivra-collage-XXXXXX.png")))
{
    if (!m_file->open()) {
        m_failed = true;
        m_error = m_file->errorString();
        return;
    }
    // The bands are drawn on a thread of Qt's global pool: Qt then fills the turned photos on that
    // thread alone, where from any other thread it would split each fill across the pool, which
    // on cores already busy decoding photos costs twice the drawing in handing the parts over.
    // A reserved thread, so that the worker starts however busy the pool is.
    m_workerDone = false;
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->reserveThread();
    pool->startOnReservedThread([this] {
        run();
        const std::lock_guard<std::mutex> held(m_lock);
        m_workerDone = true;
        m_changed.notify_all();
    });
}

CollageBands::~CollageBands()
{
    std::unique_lock<std::mutex> held(m_lock);
    m_stop = true;
    m_changed.notify_all();
    m_changed.wait(held, [this] { return m_workerDone; });
}

void CollageBands::add(int index, const QImage &picture, const QByteArray &stored)
{
    const std::lock_guard<std::mutex> held(m_lock);
    if (m_failed || index < m_inOrder || m_waiting.contains(index))
        return;
    Tile tile;
    tile.stored = stored;
    if (!picture.isNull() && (m_pictures < kMostPictures || stored.isEmpty())) {
        tile.picture = picture;
        ++m_pictures;
    }
    m_waiting.insert(index, tile);
    const int before = m_inOrder;
    while (m_waiting.contains(m_inOrder))
        ++m_inOrder;
    if (m_inOrder != before)
        m_changed.notify_all();
}

bool CollageBands::usable() const
{
    const std::lock_guard<std::mutex> held(m_lock);
    return !m_failed;
}

QImage CollageBands::pictureOf(int index)
{
    QByteArray stored;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        const auto it = m_waiting.constFind(index);
        if (it == m_waiting.cend())
            return {};
        if (!it->picture.isNull())
            return it->picture;
        stored = it->stored;
    }
    return stored.isEmpty() ? QImage() : QImage::fromData(stored, "JPG");
}

bool CollageBands::waitForTilesAbove(int bottom)
{
    std::unique_lock<std::mutex> held(m_lock);
    const int needed = m_layout.tilesAbove(bottom);
    m_changed.wait(held, [&] { return m_stop || m_inOrder >= needed; });
    return !m_stop;
}

void CollageBands::drawBand(QImage &band, int top)
{
    const int bottom = top + band.height();
    {
        QPainter painter(&band);
        painter.translate(0, -top);
        m_layout.paint(painter, QRect(0, top, band.width(), band.height()),
                       [this](int index) { return pictureOf(index); });
    }
    // The tiles that reach no lower than this band are done with.
    const std::lock_guard<std::mutex> held(m_lock);
    for (auto it = m_waiting.begin(); it != m_waiting.end() && m_layout.reach(it.key()).bottom() < bottom;) {
        if (!it->picture.isNull())
            --m_pictures;
        it = m_waiting.erase(it);
    }
}

void CollageBands::run()
{
    const QSize size = m_layout.size();
    PngStream png(m_file.get(), size.width(), size.height());
    const auto fail = [this](const QString &why) {
        const std::lock_guard<std::mutex> held(m_lock);
        m_failed = true;
        m_error = why;
        m_waiting.clear();
        m_changed.notify_all();
    };
    // Compressing is most of the work: the bands drawn here are compressed on threads of their own,
    // a few at once, and written in order.
    struct Part
    {
        QByteArray filtered;
        std::future<QByteArray> compressed;
        int bottom = 0;
    };
    std::deque<Part> parts;
    const auto writeFirst = [&] {
        Part part = std::move(parts.front());
        parts.pop_front();
        if (!png.writePart(part.filtered, part.compressed.get()))
            return false;
        const std::lock_guard<std::mutex> held(m_lock);
        m_rowsMade = part.bottom;
        m_changed.notify_all();
        return true;
    };
    const int threads = qMax(1, QThread::idealThreadCount());
    QImage band(size.width(), kBandHeight, QImage::Format_RGB32);
    for (int top = 0; top < size.height(); top += kBandHeight) {
        const int rows = qMin(kBandHeight, size.height() - top);
        const int bottom = top + rows;
        if (!waitForTilesAbove(bottom))
            break;
        if (rows < band.height())
            band = QImage(size.width(), rows, QImage::Format_RGB32);
        drawBand(band, top);
        Part part;
        part.filtered = PngStream::filter(band);
        part.bottom = bottom;
        part.compressed = std::async(std::launch::async, PngStream::compress, part.filtered);
        parts.push_back(std::move(part));
        while (int(parts.size()) >= threads) {
            if (!writeFirst()) {
                parts.clear();
                fail(png.errorString());
                return;
            }
        }
    }
    bool stopped = false;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        stopped = m_stop;
    }
    if (stopped)
        return; // the futures left are waited for as they go
    while (!parts.empty()) {
        if (!writeFirst()) {
            parts.clear();
            fail(png.errorString());
            return;
        }
    }
    if (!png.finishParts() || !m_file->flush()) {
        fail(png.errorString().isEmpty() ? m_file->errorString() : png.errorString());
        return;
    }
    const std::lock_guard<std::mutex> held(m_lock);
    m_finished = true;
    m_changed.notify_all();
}

bool CollageBands::saveTo(const QString &path, const std::function<bool(int percent)> &progress, QString *error)
{
    const int height = qMax(1, m_layout.size().height());
    for (;;) {
        int made = 0;
        {
            std::unique_lock<std::mutex> held(m_lock);
            m_changed.wait_for(held, std::chrono::milliseconds(100), [this] { return m_finished || m_failed; });
            if (m_failed) {
                *error = QStringLiteral("The collage could not be prepared in %1: %2")
                             .arg(QDir::toNativeSeparators(m_file->fileName()), m_error);
                return false;
            }
            if (m_finished)
                break;
            made = m_rowsMade;
        }
        if (progress && !progress(int(qint64(made) * kMakingShare / height))) {
            *error = QStringLiteral("The save was stopped.");
            return false;
        }
    }
    QFile made(m_file->fileName());
    if (!made.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(made.fileName(), made.errorString());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    const qint64 total = qMax<qint64>(1, made.size());
    QByteArray block(kCopyBytes, Qt::Uninitialized);
    for (qint64 copied = 0;;) {
        const qint64 got = made.read(block.data(), block.size());
        if (got < 0) {
            *error = QStringLiteral("%1 could not be read: %2").arg(made.fileName(), made.errorString());
            return false;
        }
        if (got == 0)
            break;
        if (file.write(block.constData(), got) != got) {
            *error = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
            return false;
        }
        copied += got;
        if (progress && !progress(kMakingShare + int(copied * (100 - kMakingShare) / total))) {
            *error = QStringLiteral("The save was stopped.");
            return false;
        }
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
