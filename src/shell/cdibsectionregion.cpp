/*
 * Holds an optional colour-keyed region and the list of windows shaped by it. Applied lists or
 * unlists a window. Create rebuilds the region only after Destroy has unshaped and forgotten every
 * listed window.
 */
#include "shell/cdibsectionregion.h"

#include "skin/cdibsection.h"
#include "skin/regionscan.h"

cDIBSectionRegion::~cDIBSectionRegion()
{
    Destroy();
}

QWidget *cDIBSectionRegion::window(int index) const
{
    // The index is 1-based. With two windows listed, window(2) is the second entry, and window(0)
    // or window(3) is null.
    return index >= 1 && index <= count() ? m_windows.at(index - 1).data() : nullptr;
}

void cDIBSectionRegion::Applied(QWidget *hWnd, bool bState)
{
    if (!hWnd)
        return;
    const qsizetype index = m_windows.indexOf(hWnd);
    if (bState) {
        // Applying the same window twice sets its mask again without listing it a second time.
        if (index < 0)
            m_windows.append(hWnd);
        if (m_region)
            hWnd->setMask(*m_region);
        else
            hWnd->clearMask();
        return;
    }
    hWnd->clearMask();
    if (index >= 0)
        m_windows.removeAt(index);
}

void cDIBSectionRegion::Destroy()
{
    for (const QPointer<QWidget> &w : std::as_const(m_windows)) {
        if (w)
            w->clearMask();
    }
    m_windows.clear();
    m_region.reset();
}

void cDIBSectionRegion::Create(const cDIBSection &cDib, qint32 lTransColor)
{
    // Windows shaped by the old region are unshaped and unlisted here, so they must be applied
    // again.
    Destroy();
    QRegion region;
    // If the build fails, m_region stays empty after Destroy, so hasRegion() is false.
    if (buildColourKeyRegion(cDib, lTransColor, &region))
        m_region = region;
}
