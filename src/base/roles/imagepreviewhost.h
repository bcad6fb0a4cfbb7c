#pragma once

#include <QString>

class ImagePreviewParent;

// The image preview window (frmImagePreview) as the album viewer uses it: one preview at a time,
// loaded with one photo; the viewer owns the photo list and loads the preview again to step.
class ImagePreviewHost
{
public:
    virtual ~ImagePreviewHost() = default;
    // SetParent: the viewer the preview calls back.
    virtual void SetParent(ImagePreviewParent *parent) = 0;
    // intPhotoCnt: set only when a photo is opened from the grid; 1 disables both steps.
    virtual void setPhotoCount(int count) = 0;
    // intCurrentPhoto: the zero-based index shown; enables the steps as it allows.
    virtual void setCurrentPhoto(int index) = 0;
    // Puts the photo on the preview's page: the album title, the full-size picture, its caption.
    virtual void LoadImagePreview(const QString &title, const QString &imageUrl, const QString &caption) = 0;
    // Shows the preview without making it modal (nothing when it shows already).
    virtual void showPreview() = 0;
    virtual void closePreview() = 0;
    virtual bool previewVisible() const = 0;
};
