#pragma once

#include <QString>

// The gallery page's commands, read from "Hidden1" after a click: four letters, then the argument.
namespace Pages {

struct GalleryCommand
{
    enum class Kind {
        None,      // empty value: a click on nothing that writes a command
        OpenAlbum, // "albu" + album id
        ShowNext,  // "olde" (anything after it is ignored)
        Actions,   // "actn" + album link + "||" + album id
        Invalid,   // anything else, or a known command with a missing or unusable argument
    };
    Kind kind = Kind::None;
    QString albumId;
    QString albumLink;
};

// Splits "actn" at the last "||", so a link that holds "||" keeps it and the id stays whole.
GalleryCommand ParseGalleryCommand(const QString &value);

} // namespace Pages
