#pragma once

#include <QString>

// The image preview's page as pure functions: the page file the preview loads, and the two rows
// put into its table "MainTableCont" once it has loaded (the album title, then the photo with its
// caption). Service text is escaped for where it lands (escape.h).
namespace Pages {

// The pieces around the title and around the photo's address and caption.
inline constexpr const char *PreviewR1 =
    "<span style=\"color: #192B46; font-size:16px; padding-bottom:1px; font-weight: bold;\">";
inline constexpr const char *PreviewR2 = "</span>";
inline constexpr const char *PreviewR3 = "<img src=\"";
inline constexpr const char *PreviewR4 = "\"/> <div class=\"ZQTextNormal\">";
inline constexpr const char *PreviewR5 = " </div>";

// The page, lines joined by CR LF; `dataFolder` is the local folder whose "Resources/DizeZora.css"
// styles it. The caller writes it with CR LF after it and loads the file.
QString PreviewPage(const QString &dataFolder);

// The cells' inner HTML: R1 + title + R2, and R3 + address + R4 + caption + R5.
QString PreviewTitleHtml(const QString &title);
QString PreviewPhotoHtml(const QString &imageUrl, const QString &caption);
// Both rows ("AlbumInfo_1", then "Photo_1"; class "MainTr", aligned top) as markup for one append.
QString PreviewRowsHtml(const QString &title, const QString &imageUrl, const QString &caption);

} // namespace Pages
