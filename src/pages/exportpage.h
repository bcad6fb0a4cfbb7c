#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The exported album page: one self-contained HTML file a user hands to other people, with its own
// style sheet and script. Pure functions from data to text; the caller writes the text as UTF-16
// (WriteUnicodeTextFile) and opens it.
//
// Service text (captions, addresses, the album title) is escaped here for where it lands, so that
// it always reaches the reader as text; the header lines and the footer are the user's own HTML and
// go in as HTML. The page never holds the access token: nothing here is given one.
namespace Pages {

// The viewer's export and the gallery's quick page write the same page with a few literal
// differences of layout.
enum class ExportLayout { Viewer, Quick };

// One row of the viewer's photo table as the service sent it. A field the service left out is
// nullopt; such a row cannot be exported. `caption` holds the caption's own line breaks (CR LF, CR or
// LF), which the page shows as line breaks. `selected` is "1" for a ticked photo.
struct ExportPhoto
{
    std::optional<QString> srcBig;
    std::optional<QString> caption;
    std::optional<QString> objectId;
    std::optional<QString> created;
    std::optional<QString> src;
    std::optional<QString> selected;
    std::optional<QString> link;
    // Where the page shows the full-size photo and the thumbnail from, when not from the service:
    // a data address or a file beside the page. Sharing still names the service's address.
    std::optional<QString> pageBig = std::nullopt;
    std::optional<QString> pageSmall = std::nullopt;
};

// Which photos a share-menu item exports.
enum class ExportSet { None, All, Selected, ThisPage };

// The set named by a share-menu item's caption, compared exactly: " All «count»..." (or " This One..."
// and " Both..." for albums of one and two photos), " Selected...", " This Page...". Anything else
// exports nothing.
ExportSet ExportSetFromMenuItem(const QString &caption, qsizetype photoCount);
// The share-menu item that exports every photo of an album of `photoCount` photos.
QString ExportAllMenuItem(qsizetype photoCount);

// Indexes into `photos` (the whole album, in album order) of the rows `set` exports, in order.
// `shownCount` is the number of leading rows the viewer's grid has shown so far (This Page).
QList<qsizetype> ExportRows(ExportSet set, const QList<ExportPhoto> &photos, qsizetype shownCount);

// Header and footer of the page. Colours are 0x00BBGGRR; sizes are CSS lengths; alignments CSS
// text-align keywords. The two header lines and the footer are HTML.
struct ExportHeaderFooter
{
    qint64 headerBackColor = 0xFFFFFF;
    qint64 headerForeColor = 0x808080;
    qint64 footerBackColor = 0xFFFFFF;
    qint64 footerForeColor = 0x808080;
    QString headerLine1;
    QString headerLine2 = QStringLiteral("This page was created using Kivra");
    QString footerText;
    QString headerFont1 = QStringLiteral("18px");
    QString headerFont2 = QStringLiteral("12px");
    QString headerAlign = QStringLiteral("Center");
    QString footerAlign = QStringLiteral("Center");
};

// The settings a page has when nobody changed them: line 1 is the album title (plain text, escaped
// into HTML here), the footer the product link of DefaultExportFooter.
ExportHeaderFooter DefaultExportHeaderFooter(const QString &albumTitle, const QString &productSite);
// A link to the product site (`productSite`: scheme and host), opening in a new window, whose text
// is the site's host name.
QString DefaultExportFooter(const QString &productSite);
// The share icon's address on the static-content host (scheme and host, no closing "/").
QString ExportShareIcon(const QString &staticContentBase);

// Everything but the photos. `webSite` is the service's web site (scheme and host, no closing "/")
// for the share and profile links. `css` is the style sheet's text, copied into the page.
struct ExportOptions
{
    ExportLayout layout = ExportLayout::Viewer;
    ExportSet set = ExportSet::All; // This Page writes its thumbnail boxes slightly differently
    bool includeCaption = true;
    bool includeProfile = false;
    QString facebookId; // the signed-in user, with includeProfile
    QString pictureUrl;
    QString webSite;
    QString shareIcon;
    QString css;
    ExportHeaderFooter headerFooter;
};

// The first part of the page, up to the end of the resizing script; `css` is the style sheet text.
QString BuildPageHead(const QString &css, ExportLayout layout);

// Builds a page photo by photo, so that a long export can show progress and stop between photos:
// the page made after a stop holds the photos added so far.
class ExportPageBuilder final
{
public:
    explicit ExportPageBuilder(const ExportOptions &options);

    // Adds the photo at the next position of the page. A row lacking one of its seven fields is left
    // out (it takes no position): false, and `problem` says which row and which field.
    bool addPhoto(const ExportPhoto &photo, qsizetype row, QString *problem);
    qsizetype count() const { return m_count; }
    // The whole page; lines are joined by CR LF and no line break follows the last one.
    QString page() const;

private:
    ExportOptions m_options;
    QString m_shareIcon;
    qsizetype m_count = 0;
    QString m_leftColumn;
    QString m_scriptEntries;
    QString m_arrMainLines;
    QString m_firstRight;
    QString m_firstLink;
};

// The page of `rows` of `photos` in one go; rows left out for a missing field are named in `skipped`.
QString ExportPage(const ExportOptions &options, const QList<ExportPhoto> &photos, const QList<qsizetype> &rows,
                   QStringList *skipped);

// The photo's file name as the progress display shows it: the text after the last "/" of its
// address, and when that has 54 characters or more, its first 46, "..." and its last 4.
QString ExportProgressName(const QString &srcBig);

} // namespace Pages
