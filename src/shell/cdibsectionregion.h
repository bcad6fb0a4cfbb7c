#pragma once

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <optional>

class cDIBSection;

// A window shape built from a picture with one colour cut away, set on the listed windows. Each
// window gets its own copy of the shape (QWidget::setMask copies), so rebuilding or destroying this
// object never pulls a region from under a window; Destroy and the destructor unshape the windows
// still alive.
class cDIBSectionRegion final
{
public:
    cDIBSectionRegion() = default;
    ~cDIBSectionRegion();
    cDIBSectionRegion(const cDIBSectionRegion &) = delete;
    cDIBSectionRegion &operator=(const cDIBSectionRegion &) = delete;

    // True: lists the window once and sets the shape on it (no shape when there is no region).
    // False: takes any shape off the window, listed or not, and unlists it.
    void Applied(QWidget *hWnd, bool bState);
    void Destroy();
    // The section's rectangle less every pixel of lTransColor (0x00BBGGRR). Windows that had the
    // old shape lose it; an empty section leaves no region.
    void Create(const cDIBSection &cDib, qint32 lTransColor);

    bool hasRegion() const { return m_region.has_value(); }
    QRegion region() const { return m_region.value_or(QRegion()); }
    int count() const { return int(m_windows.size()); }
    // The listed window at index 1..count(); null once that window is gone.
    QWidget *window(int index) const;

private:
    std::optional<QRegion> m_region;
    QList<QPointer<QWidget>> m_windows;
};
