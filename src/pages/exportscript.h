#pragma once

#include <QString>

// The exported page's own script (switching photos, the slideshow, the share link), in the viewer
// and the quick layout. Used by exportpage.cpp only.
namespace Pages::ExportScript {

struct Values
{
    bool quick = false;
    qsizetype last = 0; // number of photos - 1
    QString webSiteJs;  // the web site's base address, escaped for a double-quoted script string
};

// The head after the style element: the script element's start and the resizing functions, up to
// and including the line break after them.
QString headTail(bool quick);
// From the slideshow's variables to the end of the second StartTimer and the slideshow control's
// lines after it, without a final line break.
QString body(const Values &values);

} // namespace Pages::ExportScript
