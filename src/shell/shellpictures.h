#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

// The shared pictures the resource window holds for the other windows, drawn once.
namespace ShellPictures {
// The program icon (resources/kivra.svg, built into the program).
QIcon programIcon();
// The frames of the animated busy picture and the time between them.
QList<QPixmap> busyFrames(int side = 48);
inline constexpr int kBusyFrameMs = 80;
// The soft panel the small message windows show their text over.
QPixmap messagePanel(const QSize &size);
} // namespace ShellPictures
