/*
 * Turns a gallery command string into a GalleryCommand: its first four characters choose the kind
 * and the rest is the argument. Empty text gives a default command; an unknown verb or blank
 * argument gives Invalid.
 */
#include "gallerycommand.h"

namespace Pages {

GalleryCommand ParseGalleryCommand(const QString &value)
{
    using Kind = GalleryCommand::Kind;
    if (value.isEmpty())
        return {};
    const QString verb = value.left(4);
    const QString argument = value.mid(4);
    if (verb == QLatin1String("olde"))
        return {Kind::ShowNext, {}, {}};
    if (verb == QLatin1String("albu")) {
        if (argument.trimmed().isEmpty())
            return {Kind::Invalid, {}, {}};
        return {Kind::OpenAlbum, argument, {}};
    }
    if (verb == QLatin1String("actn")) {
        // The last "||" splits it, so "actnA||B||42" gives id "42" and "A||B".
        const qsizetype split = argument.lastIndexOf(QLatin1String("||"));
        if (split < 0)
            return {Kind::Invalid, {}, {}};
        const QString id = argument.mid(split + 2);
        if (id.trimmed().isEmpty())
            return {Kind::Invalid, {}, {}};
        return {Kind::Actions, id, argument.left(split)};
    }
    return {Kind::Invalid, {}, {}};
}

} // namespace Pages
