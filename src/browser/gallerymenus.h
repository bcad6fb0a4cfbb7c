#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The gallery's two menus without their windows: what each offers, the captions they show and
// what a choice does to the zoom or to an album's stored link. The window shows the captions and
// hands back the item; nothing is decided on the caption's text.
namespace GalleryMenus {

// The actions menu of an album, in the order it shows them.
enum class AlbumAction { Download, QuickPage, ShowOnFacebook, Verify };
// The caption bar's Options menu.
enum class Option { ZoomIn, ZoomOut, Find };

QString caption(AlbumAction action);
QString caption(Option option);
QList<AlbumAction> albumActions();
// The item whose caption `text` is (leading and trailing spaces aside); none for any other text.
std::optional<AlbumAction> albumActionOf(const QString &text);
std::optional<Option> optionOf(const QString &text);

// The zoom steps between 100 % and larger in steps of 100 %: Zoom In while at 100 %, Zoom Out
// above it; then Find.
QList<Option> options(int zoomPercent);
// The zoom after `option`; unchanged for Find.
int zoomAfter(Option option, int zoomPercent);

// The web address an album's stored link names, HTML entities decoded; an empty address when it
// is anything but http or https (a stored link is service text and leaves the program only as
// a web address).
QUrl albumAddress(const QString &storedLink);

} // namespace GalleryMenus
