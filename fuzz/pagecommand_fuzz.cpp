// Feeds arbitrary values of the pages' hidden field to the gallery and viewer command readers: they
// must end, never crash, and hand back only commands whose argument is usable.
#include "pages/gallerycommand.h"
#include "pages/viewerpage.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    using GalleryKind = Pages::GalleryCommand::Kind;
    const Pages::GalleryCommand g = Pages::ParseGalleryCommand(value);
    if ((g.kind == GalleryKind::OpenAlbum || g.kind == GalleryKind::Actions) && g.albumId.isEmpty())
        abort();
    if (g.kind == GalleryKind::None && !value.isEmpty())
        abort();

    using ViewerKind = Pages::ViewerCommand::Kind;
    const Pages::ViewerCommand v = Pages::ParseViewerCommand(value);
    if ((v.kind == ViewerKind::Next || v.kind == ViewerKind::Check || v.kind == ViewerKind::Photo) && v.argument < 0)
        abort();
    return 0;
}
