#pragma once

#include "zqbutton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace zqtest {

// Colours of the program's light theme, as colour numbers 0x00BBGGRR.
inline constexpr qint32 kWhite = 0xFFFFFF;
inline constexpr qint32 kLightGrey = 0xF2F2F2;
inline constexpr qint32 kThemeText = 0x99593B; // RGB(59, 89, 153)

inline QPixmap swatch(QColor fill, int size = 16, qreal dpr = 1.0)
{
    QPixmap pm(int(size * dpr), int(size * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(fill.darker(140));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return pm;
}

// Every top-level tip window alive.
inline int tipWindowCount()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("clsTooltipWindow"))
            ++n;
    return n;
}

// Lets events run until the condition holds (true) or the time is up (false). QTRY_* macros
// would return silently from a GoogleTest body.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// The button's inner button (where the mouse and keyboard go).
inline QWidget *face(zqButton *b)
{
    return b->focusProxy();
}

} // namespace zqtest
