/*
 * Maps the gallery's menu items to and from their captions, chooses which zoom item the Options
 * menu offers and what zoom follows it, and turns an album's stored link into a web address. The
 * caption functions are the only source of menu text, and albumActionOf and optionOf compare
 * trimmed text against them, so lookups stay in step with what the menus show.
 */
#include "gallerymenus.h"

#include "base/texthelpers.h"

#include <QtGlobal>

namespace GalleryMenus {

QString caption(AlbumAction action)
{
    switch (action) {
    case AlbumAction::Download:
        return QStringLiteral("Download Album to Computer");
    case AlbumAction::QuickPage:
        return QStringLiteral("Create HTML Page Lightning Fast");
    case AlbumAction::ShowOnFacebook:
        return QStringLiteral("Show on Facebook");
    case AlbumAction::Verify:
        return QStringLiteral("Verify Saved Photos");
    }
    // Reached only for a value outside the enumeration; it gives an empty caption.
    return {};
}

QString caption(Option option)
{
    switch (option) {
    case Option::ZoomIn:
        return QStringLiteral("Zoom In");
    case Option::ZoomOut:
        return QStringLiteral("Zoom Out");
    case Option::Find:
        return QStringLiteral("Find...");
    }
    return {};
}

QList<AlbumAction> albumActions()
{
    return {AlbumAction::Download, AlbumAction::QuickPage, AlbumAction::ShowOnFacebook, AlbumAction::Verify};
}

std::optional<AlbumAction> albumActionOf(const QString &text)
{
    // Trimming lets padded text such as "  Show on Facebook " still match its item.
    const QString item = text.trimmed();
    for (const AlbumAction action : albumActions())
        if (caption(action) == item)
            return action;
    return std::nullopt;
}

std::optional<Option> optionOf(const QString &text)
{
    const QString item = text.trimmed();
    for (const Option option : {Option::ZoomIn, Option::ZoomOut, Option::Find})
        if (caption(option) == item)
            return option;
    return std::nullopt;
}

QList<Option> options(int zoomPercent)
{
    // Only one zoom item is offered: Zoom In at 100, Zoom Out at 200. Any value at or below 100
    // counts as unzoomed.
    return {zoomPercent > 100 ? Option::ZoomOut : Option::ZoomIn, Option::Find};
}

int zoomAfter(Option option, int zoomPercent)
{
    switch (option) {
    case Option::ZoomIn:
        // Steps of 100 with no upper bound here: 100 becomes 200, 200 becomes 300.
        return zoomPercent + 100;
    case Option::ZoomOut:
        // Never below 100: 200 gives 100, and so does 150.
        return qMax(100, zoomPercent - 100);
    case Option::Find:
        break;
    }
    return zoomPercent;
}

QUrl albumAddress(const QString &storedLink)
{
    QUrl address(HtmlDecode(storedLink));
    // A link that is invalid after decoding, or has any scheme but http or https, gives an empty
    // QUrl.
    if (address.isValid() && (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https")))
        return address;
    return {};
}

} // namespace GalleryMenus
