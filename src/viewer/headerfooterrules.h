#pragma once

#include "pages/exportpage.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct PublishingState;
struct RememberedHeaderFooter;

// The rules of the header and footer settings and of the share dialog that need no window.
namespace HeaderFooterRules {

// Characters a designer pane may hold (blanks around them not counted).
inline constexpr int MaxPaneLength = 100;

// The pane's text cut back to its first 100 characters when, without leading and trailing blanks,
// it is longer than that; nullopt when it may stay.
std::optional<QString> LimitPaneText(const QString &text);

// A header line as the page gets it from a pane's HTML: every "<P>" and "</P>" removed (exact,
// case-sensitive), so paragraphs run together.
QString StripParagraphs(QString html);

// The settings an export starts from: the remembered ones when they are kept, otherwise the
// defaults (line 1 the album title as text). The header alignment stays what the viewer holds;
// the footer alignment is "Center" again.
Pages::ExportHeaderFooter StartingSettings(const RememberedHeaderFooter &remembered, const QString &albumTitle,
                                           const QString &productSite, const QString &headerAlign);

// Keeps the nine values of `settings` for the rest of the run.
void Remember(RememberedHeaderFooter &remembered, const Pages::ExportHeaderFooter &settings);

// The file the share dialog proposes: the desktop folder, "Kivra -", the time as
// DDMMMYYYY-HHMMSSAMPM (English month abbreviation, twelve-hour clock) and ".html".
QString DefaultSharePath(const QString &desktopFolder, const QDateTime &now);

} // namespace HeaderFooterRules
