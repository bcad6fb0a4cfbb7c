#pragma once

#include "base/roles/imagepreviewhost.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

// The photo preview the viewer tests give the viewer: a plain window with the album title, the picture and its
// caption, all shown as text, and Previous and Next that ask the viewer.
class StandInImagePreview final : public QWidget, public ImagePreviewHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInImagePreview)

public:
    explicit StandInImagePreview(QWidget *parent = nullptr);
    ~StandInImagePreview() override;

    void SetParent(ImagePreviewParent *parent) override { m_parent = parent; }
    void setPhotoCount(int count) override;
    void setCurrentPhoto(int index) override;
    void LoadImagePreview(const QString &title, const QString &imageUrl, const QString &caption) override;
    void showPreview() override;
    void closePreview() override { close(); }
    bool previewVisible() const override { return isVisible(); }

    QString titleText() const;
    QString captionText() const;
    QString imageUrl() const { return m_imageUrl; }
    bool pictureShown() const;

private:
    void enableSteps();

    ImagePreviewParent *m_parent = nullptr;
    int m_count = 0;
    int m_current = 0;
    QString m_imageUrl;
    QLabel *m_title = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_caption = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};
