#pragma once

#include "collagedocument.h"
#include "collagelayout.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

class CollageBands;
class CollageCanvas;
class CollageFetch;
class QLabel;
class QPushButton;
class QThread;
class QTimer;

// The collage: the album's photos fetched and laid out in rows, the album's title above them,
// saved as one picture at the user's wish. What data.xml held that is not fetched is said above it.
class CollageWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollageWindow)
public:
    explicit CollageWindow(const CollageDocument &document, QWidget *parent = nullptr);
    ~CollageWindow() override;

    // Fetches every photo; finished() follows once each has arrived or failed.
    void start();
    // Writes the collage as it stands to `path` away from the window's thread; saved() follows.
    void saveTo(const QString &path);
    int loaded() const;
    int failed() const;
    const CollageLayout &layout() const { return m_layout; }
    CollageCanvas *canvas() const { return m_canvas; }

Q_SIGNALS:
    void finished();
    void saved(bool ok, const QString &error);

private:
    void showProgress();
    void askAndSave();
    void saveEnded(bool ok, const QString &path, const QString &error);

    CollageDocument m_document;
    CollageLayout m_layout;
    std::unique_ptr<CollageBands> m_bands;
    CollageFetch *m_fetch = nullptr;
    CollageCanvas *m_canvas = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_notices = nullptr;
    QPushButton *m_save = nullptr;
    QTimer *m_statusTimer = nullptr;
    std::unique_ptr<QThread> m_saving;
    std::atomic_bool m_stopSaving{false};
    bool m_interactiveSave = false;
};
