#pragma once

// What the image preview asks of the album viewer that opened it.
class ImagePreviewParent
{
public:
    virtual ~ImagePreviewParent() = default;
    virtual void ShowNextInImagePreview() = 0;
    virtual void ShowPrevInImagePreview() = 0;
    virtual void ShowInFacebook() = 0;
};
