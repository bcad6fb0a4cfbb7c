#pragma once

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace shelltest {

// Saves a picture of `window` into $KIVRA_SCREENSHOTS (when set) as <name>.png, for a person to
// look at; tests never compare pixels.
inline void screenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KIVRA_SCREENSHOTS");
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace shelltest
