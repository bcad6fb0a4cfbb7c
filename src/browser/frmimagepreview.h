#pragma once

#include "base/result.h"
#include "base/roles/imagepreviewhost.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ImagePreviewParent;
class QFrame;
class QLabel;
class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;
class zqButton;
struct AppState;

// The image preview window ("Photo Preview"): one photo of the album open in the viewer under the
// album title, with its caption: scaled down to fit the window, or at full size after a click on
// it (or Space or Enter). Left and Right step like the strip's buttons; the strip shows "n of m". A borderless window
// with its own title strip (minimise, maximise/restore, close) and tool strip (previous, next, print, "Show on
// Facebook"). The viewer owns the photo list: a step asks the viewer, which loads the preview again. Closing only hides
// the window; its owner (the viewer) deletes it.
class frmImagePreview final : public QWidget, public ImagePreviewHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmImagePreview)
public:
    // Opens the print preview of the page, or calls `failed` with the reason when it cannot.
    using PrintPreview = std::function<void(QWebEnginePage *page, QWidget *parent,
                                            const std::function<void(const QString &error)> &failed)>;

    // `profile` is the program's one browser profile; it must outlive the window.
    frmImagePreview(const AppState &state, QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~frmImagePreview() override;

    void SetParent(ImagePreviewParent *parent) override { m_parent = parent; }
    void setPhotoCount(int count) override;
    void setCurrentPhoto(int index) override;
    // Waits, painting, until the page has loaded and shows the photo. A failure is logged and
    // kept for the caller: lastLoadError() then tells why.
    void LoadImagePreview(const QString &title, const QString &imageUrl, const QString &caption) override;
    void showPreview() override;
    void closePreview() override { close(); }
    bool previewVisible() const override { return isVisible(); }

    bool lastLoadSucceeded() const { return m_lastLoadError.isEmpty(); }
    QString lastLoadError() const { return m_lastLoadError; }
    int intPhotoCnt() const { return m_photoCount; }
    int intCurrentPhoto() const { return m_currentPhoto; }
    bool previewMaximized() const { return m_maximized; }
    bool navigationBusy() const { return m_navigationBusy; }
    QWebEngineView *viewer() const { return m_view; }
    QString pageFile() const;

    void setPrintPreview(PrintPreview preview) { m_printPreview = std::move(preview); }

    // Window commands.
    void togglePlacement();
    void showNextCommand();
    void showPrevCommand();
    void showOnFacebookCommand();
    void printCommand();
    void toggleFullSize();
    bool fullSize() const { return m_fullSize; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    zqButton *makeButton(const QString &name, const QString &caption, const QString &tip, QWidget *parent);
    void buildTitleBar();
    void buildBottomBar();
    void buildPhotoFrame(QWebEngineProfile *profile);
    void applyNormalPlacement();
    void applyMaximizedPlacement();
    void step(void (ImagePreviewParent::*call)());
    Result<void> loadPage();
    void showPosition();
    void applyPhotoSize();
    // Left, Right, Space and Enter on the photo; false for any other key.
    bool photoKey(int key);
    Result<void> fillRows(const QString &title, const QString &imageUrl, const QString &caption);

    const AppState &m_state;
    ImagePreviewParent *m_parent = nullptr;
    int m_photoCount = 0;
    int m_currentPhoto = 0;
    bool m_maximized = false;
    bool m_navigationBusy = false;
    bool m_loading = false;
    bool m_fullSize = false;
    QString m_lastLoadError;
    PrintPreview m_printPreview;
    // Dragging by hand where the window system cannot move the window itself.
    bool m_manualDrag = false;
    QPoint m_dragOffset;

    QFrame *m_titleBar = nullptr;
    QLabel *m_lblTitle = nullptr;
    zqButton *m_btnMinimize = nullptr;
    zqButton *m_btnMaximize = nullptr;
    zqButton *m_btnClose = nullptr;
    QFrame *m_bottom = nullptr;
    zqButton *m_btnPrev = nullptr;
    zqButton *m_btnNext = nullptr;
    QFrame *m_line2 = nullptr;
    zqButton *m_btnPrint = nullptr;
    QLabel *m_lblShowAll = nullptr;
    QLabel *m_lblPosition = nullptr;
    QFrame *m_frame = nullptr;
    QFrame *m_shape = nullptr;
    QWebEngineView *m_view = nullptr;
    QPointer<QWidget> m_viewInput; // the view's focus proxy, watched for clicks and keys
};
