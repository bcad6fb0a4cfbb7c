/*
 * Shows an album as a collage while its photos arrive, and saves it on request. The constructor
 * builds the layout, the CollageBands, the fetcher and the canvas from the document, then wires
 * the fetcher: each arrived photo goes to the canvas and to m_bands, and a single-shot timer paces
 * the status line. start() begins the fetch, and the save button stays off until finished() and
 * then needs at least one loaded photo. A save runs on a QThread held in m_saving and sends its
 * progress and result back through queued calls; m_stopSaving lets the destructor end it early.
 */
#include "collagewindow.h"

#include "collagebands.h"
#include "collagecanvas.h"
#include "collagefetch.h"
#include "collagesave.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Kept in the document's order, so the fetcher's indices are the layout's tile indices.
QList<QUrl> addressesOf(const CollageDocument &document)
{
    QList<QUrl> out;
    out.reserve(document.photos.size());
    for (const CollageDocument::Photo &photo : document.photos)
        out.append(photo.address);
    return out;
}

// The counter above the collage is redrawn at most this often, not once per photo.
constexpr int kStatusMs = 100;

} // namespace

// The initialisers run in the header's member order, so m_layout exists before m_bands and
// m_canvas are built from it.
CollageWindow::CollageWindow(const CollageDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document), m_layout(int(document.photos.size()), document.albumTitle),
      m_bands(std::make_unique<CollageBands>(m_layout)), m_fetch(new CollageFetch(addressesOf(document), this)),
      m_canvas(new CollageCanvas(m_layout)), m_status(new QLabel(this)), m_notices(new QLabel(this)),
      m_save(new QPushButton(QStringLiteral("Save as Picture..."), this)), m_statusTimer(new QTimer(this))
{
    setWindowTitle(document.albumTitle.isEmpty() ? QStringLiteral("Collage")
                                                 : document.albumTitle + QStringLiteral(" - Collage"));
    m_status->setObjectName(QStringLiteral("status"));
    m_notices->setObjectName(QStringLiteral("notices"));
    m_notices->setWordWrap(true);
    // Plain text, so the notices are shown as written and never read as markup.
    m_notices->setTextFormat(Qt::PlainText);
    m_notices->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4ce; color: #3b2e00; border: 1px solid #e0c060; padding: 6px; }"));
    const QStringList notices = document.notices();
    m_notices->setText(notices.join(u'\n'));
    m_notices->setVisible(!notices.isEmpty());
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    // The canvas keeps its own size and is scrolled, rather than squeezed to the view.
    scroll->setWidgetResizable(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notices);
    layout->addWidget(m_status);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_save, 0, Qt::AlignRight);
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &CollageWindow::askAndSave);
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(kStatusMs);
    connect(m_statusTimer, &QTimer::timeout, this, &CollageWindow::showProgress);
    connect(m_fetch, &CollageFetch::arrived, this, [this](int index, const QImage &picture, const QByteArray &stored) {
        m_canvas->setPhoto(index, picture, stored);
        m_bands->add(index, picture, stored);
        // Only the first photo after a quiet spell starts the timer; photos arriving within the
        // next 100 ms share its one update.
        if (!m_statusTimer->isActive())
            m_statusTimer->start();
    });
    connect(m_fetch, &CollageFetch::finished, this, [this] {
        // A pending update is dropped and the final count is shown at once.
        m_statusTimer->stop();
        showProgress();
        // If every photo failed, or none was named, there is nothing worth saving.
        m_save->setEnabled(loaded() > 0);
        emit finished();
    });
    resize(1000, 720);
}

CollageWindow::~CollageWindow()
{
    // Asks the save to stop through its progress callback, then waits, since the thread uses this
    // object's members.
    if (m_saving) {
        m_stopSaving = true;
        m_saving->wait();
    }
}

int CollageWindow::loaded() const
{
    return m_fetch->loaded();
}

int CollageWindow::failed() const
{
    return m_fetch->failed();
}

void CollageWindow::start()
{
    // With no photos the fetcher emits finished() straight away, so the save button stays off.
    m_status->setText(m_document.photos.isEmpty()
                          ? QStringLiteral("The collage holds no photos.")
                          : QStringLiteral("Fetching %1 photos...").arg(m_document.photos.size()));
    m_fetch->start();
}

void CollageWindow::showProgress()
{
    const int total = int(m_document.photos.size());
    // Keeps the text that start() set for an empty album.
    if (total == 0)
        return;
    const int done = loaded() + failed();
    if (done < total)
        m_status->setText(QStringLiteral("Fetched %1 of %2 photos...").arg(done).arg(total));
    else
        m_status->setText(failed() == 0
                              ? QStringLiteral("%1 photos.").arg(loaded())
                              : QStringLiteral("%1 photos; %2 could not be fetched.").arg(loaded()).arg(failed()));
}

void CollageWindow::askAndSave()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save the Collage"), folder + QStringLiteral("/collage.png"),
                                     QStringLiteral("Pictures (*.png *.jpg)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Marks the save as the user's, so a failure is also shown in a message box.
    m_interactiveSave = true;
    saveTo(path);
}

void CollageWindow::saveTo(const QString &path)
{
    // One save at a time: a call made during a save is ignored and emits no saved().
    if (m_saving)
        return;
    m_save->setEnabled(false);
    m_status->setText(QStringLiteral("Saving the collage..."));
    m_stopSaving = false;
    // The layout and the stored tiles do not change once every photo is in; the copy of the list
    // shares its bytes.
    const QList<QByteArray> stored = m_canvas->stored();
    // Once every photo is in, the PNG made while they arrived is copied; a JPEG, or a collage whose
    // PNG could not be made, is drawn now.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Uses the same case-insensitive suffix test as SaveCollage, so a JPEG name always takes the
    // drawing path.
    const bool made =
        m_fetch->isFinished() && suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") && m_bands->usable();
    // The thread gets its own copies of the list and the path.
    m_saving.reset(QThread::create([this, stored, path, made] {
        // Called on the save thread: the percentage is posted to the window's thread, and the
        // answer, false once the destructor has asked to stop, tells the writer whether to go on.
        const auto progress = [this](int percent) {
            QMetaObject::invokeMethod(
                this,
                [this, percent] {
                    if (m_saving)
                        m_status->setText(QStringLiteral("Saving the collage... %1 %").arg(percent));
                },
                Qt::QueuedConnection);
            return !m_stopSaving.load();
        };
        QString error;
        bool ok = made && m_bands->saveTo(path, progress, &error);
        // The collage is drawn afresh only when the bands were not used or have become unusable,
        // and never after a stop; a failure of usable bands keeps their error. The error is
        // cleared first, so only SaveCollage's message is shown.
        if (!ok && (!made || !m_bands->usable()) && !m_stopSaving.load()) {
            error.clear();
            ok = SaveCollage(m_layout, stored, path, progress, &error);
        }
        // The result is handled on the window's thread.
        QMetaObject::invokeMethod(
            this, [this, ok, path, error] { saveEnded(ok, path, error); }, Qt::QueuedConnection);
    }));
    m_saving->start();
}

void CollageWindow::saveEnded(bool ok, const QString &path, const QString &error)
{
    // The thread may still be leaving its function after queueing this call; waiting first keeps a
    // running QThread from being destroyed.
    m_saving->wait();
    m_saving.reset();
    m_save->setEnabled(loaded() > 0);
    m_status->setText(ok ? QStringLiteral("Saved to %1.").arg(QDir::toNativeSeparators(path)) : error);
    // Saves started through saveTo from outside report only through saved().
    if (!ok && m_interactiveSave)
        QMessageBox::warning(this, windowTitle(), error);
    m_interactiveSave = false;
    emit saved(ok, error);
}
