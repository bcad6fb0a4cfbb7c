/*
 * Builds the exported album page as one string. ExportRows chooses rows by export set.
 * ExportPageBuilder::addPhoto appends each accepted photo to the left column, the script entries
 * and the ArrMain lines, and keeps the first photo's large view and link apart. page() then joins
 * the head, the script, those pieces and the frames with CR LF. ExportPage runs the builder over
 * the chosen rows and notes each photo left out.
 */
#include "exportpage.h"

#include "escape.h"
#include "exportescape.h"
#include "exportscript.h"

#include "base/texthelpers.h"

#include <QUrl>

namespace Pages {

namespace {

const QLatin1String kCrLf("\r\n");

// The header lines keep their quotes out of the way as the page always did.
QString headerLine(const QString &html)
{
    // Only the quotes are replaced and any markup passes through. DefaultExportHeaderFooter
    // escapes the title with htmlText before it reaches here.
    QString out = html;
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    out.replace(QLatin1Char('"'), QLatin1String("&#34;"));
    return out;
}

// Checks the fields in a fixed order and names the first absent one, so a photo without caption
// and link is reported as lacking caption. pageSmall and pageBig may be absent, because addPhoto
// falls back to src and srcBig.
const char *missingField(const ExportPhoto &photo)
{
    if (!photo.srcBig)
        return "src_big";
    if (!photo.caption)
        return "caption";
    if (!photo.objectId)
        return "object_id";
    if (!photo.created)
        return "created";
    if (!photo.src)
        return "src";
    if (!photo.selected)
        return "selected";
    if (!photo.link)
        return "link";
    return nullptr;
}

} // namespace

// The all-photos caption depends on the count: " All 5..." matches only when photoCount is 5. Any
// unknown caption gives None.
ExportSet ExportSetFromMenuItem(const QString &caption, qsizetype photoCount)
{
    if (caption == QLatin1String(" Selected..."))
        return ExportSet::Selected;
    if (caption == QLatin1String(" This Page..."))
        return ExportSet::ThisPage;
    if (caption == QLatin1String(" This One...") || caption == QLatin1String(" Both...")
        || caption == QStringLiteral(" All %1...").arg(photoCount))
        return ExportSet::All;
    return ExportSet::None;
}

// One photo gives " This One...", two give " Both...", and any other count, zero included, gives "
// All N...".
QString ExportAllMenuItem(qsizetype photoCount)
{
    if (photoCount == 1)
        return QStringLiteral(" This One...");
    if (photoCount == 2)
        return QStringLiteral(" Both...");
    return QStringLiteral(" All %1...").arg(photoCount);
}

// None yields no rows. ThisPage yields the first shownCount rows, clamped, so 12 shown with 8
// photos gives rows 0 to 7. Selected keeps only rows whose selected field is exactly "1"; an
// absent field counts as unselected.
QList<qsizetype> ExportRows(ExportSet set, const QList<ExportPhoto> &photos, qsizetype shownCount)
{
    QList<qsizetype> rows;
    qsizetype end = photos.size();
    if (set == ExportSet::None)
        end = 0;
    else if (set == ExportSet::ThisPage)
        end = qBound(qsizetype(0), shownCount, photos.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (set != ExportSet::Selected || photos[i].selected.value_or(QString()) == QLatin1String("1"))
            rows.append(i);
    }
    return rows;
}

QString DefaultExportFooter(const QString &productSite)
{
    // The link text is the host, or the whole address when QUrl finds no host in it.
    const QString host = QUrl(productSite).host();
    return QLatin1String("<a href='") + htmlAttribute(productSite) + QLatin1String("' target='_blank'>")
           + htmlText(host.isEmpty() ? productSite : host) + QLatin1String("</a>");
}

ExportHeaderFooter DefaultExportHeaderFooter(const QString &albumTitle, const QString &productSite)
{
    ExportHeaderFooter settings;
    settings.headerLine1 = htmlText(albumTitle);
    settings.footerText = DefaultExportFooter(productSite);
    return settings;
}

QString ExportShareIcon(const QString &staticContentBase)
{
    return staticContentBase + QLatin1String("/rsrc.php/v1/yH/r/eIpbnVKI9lR.png");
}

QString ExportProgressName(const QString &srcBig)
{
    // lastIndexOf gives -1 when there is no slash, which keeps the whole text. A name of 54 or
    // more characters becomes its first 46, three dots and its last 4, so 60 characters become 53.
    QString name = srcBig.mid(srcBig.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.size() >= 54)
        return name.left(46) + QLatin1String("...") + name.right(4);
    return name;
}

QString BuildPageHead(const QString &css, ExportLayout layout)
{
    return QLatin1String("<html><head><style type=\"text/css\">") + css + QLatin1String("</style>")
           + ExportScript::headTail(layout == ExportLayout::Quick);
}

// The share icon is escaped once here, since every photo's markup repeats it.
ExportPageBuilder::ExportPageBuilder(const ExportOptions &options)
    : m_options(options), m_shareIcon(htmlAttribute(options.shareIcon))
{}

bool ExportPageBuilder::addPhoto(const ExportPhoto &photo, qsizetype row, QString *problem)
{
    // A rejected photo adds nothing and leaves m_count unchanged, so ids and array numbers stay
    // without gaps. The message counts rows from 1.
    if (const char *field = missingField(photo)) {
        if (problem)
            *problem = QStringLiteral("Photo %1 (object %2) has no %3; it is left out of the page.")
                           .arg(row + 1)
                           .arg(photo.objectId.value_or(QStringLiteral("unknown")), QLatin1String(field));
        return false;
    }
    using namespace ExportEscape;
    const bool quick = m_options.layout == ExportLayout::Quick;
    // p is the position among the photos added, not the row. It links LeftPhotoId, Photo,
    // loadPhoto, myArray and ArrMain.
    const QString p = QString::number(m_count);
    const bool first = m_count == 0;

    QString &left = m_leftColumn;
    // The grid layout of ThisPage writes one blank before style; every other case writes two.
    left += (!quick && m_options.set == ExportSet::ThisPage) ? QLatin1String(" <div style=\"")
                                                             : QLatin1String(" <div  style=\"");
    // Only the first thumbnail gets the border. The grid layout floats each one with side padding.
    if (quick)
        left += first ? QLatin1String("border:solid; border-color:#bdc7d8; border-width:2px; padding-top:10px;")
                      : QLatin1String("padding-top:10px;");
    else
        left += first ? QLatin1String("border:solid; border-color:#bdc7d8; border-width:2px; padding-top:10px; float: "
                                      "left; padding-left: 10px; padding-right: 10px;")
                      : QLatin1String("padding-top:10px; float: left; padding-left: 10px; padding-right: 10px;");
    left += QLatin1String("\" id=\"LeftPhotoId");
    left += p;
    left += quick ? QLatin1String("\" ><img class=\"divPhoto\" onclick=\"javascript:loadPhoto(")
                  : QLatin1String(
                      "\" ><img height=\"130px\" width=\"130px\" class=\"divPhoto\" onclick=\"javascript:loadPhoto(");
    left += p;
    left += QLatin1String(")\" id=\"Photo");
    left += p;
    left += QLatin1String("\" alt=\"");
    // Without captions the alt attribute stays empty rather than being left out.
    if (m_options.includeCaption)
        appendCaptionAttribute(left, *photo.caption);
    left += QLatin1String("\" src=\"");
    appendAttribute(left, photo.pageSmall.value_or(*photo.src));
    left += QLatin1String("\" /><br /><span style=\"float:left;\"><img title=\"Share on Facebook\" src=\"");
    left += m_shareIcon;
    // Both fshare arguments are single-quoted script strings inside a double-quoted attribute, so
    // each is escaped as script text and then as attribute text.
    left += QLatin1String("\" style=\"cursor:hand\" onclick=\"fshare('");
    appendJsInAttribute(left, *photo.srcBig);
    left += QLatin1String("','");
    appendShareArgument(left, *photo.caption);
    left += QLatin1String("');\"/></span><br /><br /></div>");

    m_scriptEntries += QLatin1String("var myArray");
    m_scriptEntries += p;
    m_scriptEntries += QLatin1String(" = [\"");
    // Each entry holds the large address, an empty slot and the link. The script puts these into
    // markup, hence the attribute escape under the script escape.
    appendScriptAddress(m_scriptEntries, photo.pageBig.value_or(*photo.srcBig));
    m_scriptEntries += QLatin1String("\", \"\", \"");
    appendScriptAddress(m_scriptEntries, *photo.link);
    m_scriptEntries += QLatin1String("\"];\r\n");

    m_arrMainLines += QLatin1String("ArrMain[");
    m_arrMainLines += p;
    m_arrMainLines += QLatin1String("] = myArray");
    m_arrMainLines += p;
    m_arrMainLines += QLatin1String(";\r\n");

    // Only the first photo fills the right column shown on load and the link of its navigation
    // bar.
    if (first) {
        m_firstRight = QLatin1String("<img src=\"");
        appendAttribute(m_firstRight, photo.pageBig.value_or(*photo.srcBig));
        m_firstRight += QLatin1String("\"/><br/>");
        if (m_options.includeCaption)
            appendCaptionText(m_firstRight, *photo.caption);
        appendAttribute(m_firstLink, *photo.link);
    }
    ++m_count;
    return true;
}

namespace {

// The header's frame: its strip, and the user's picture when the page shows it.
QString upperFrame(const ExportOptions &o)
{
    const ExportHeaderFooter &hf = o.headerFooter;
    const QString headerBack = ColorToHtml(hf.headerBackColor);
    // The closing script tag ends the script that page() places earlier, so this part must come
    // after the ArrMain lines.
    QString upper =
        QLatin1String(
            "</script></head><body onload=\"resize()\" style=\"height: 100%; overflow:hidden;\" "
            "onresize=\"resize()\"><form action=\"\"><div id=\"upperframe\" style=\"width: 100%; text-align: ")
        + hf.headerAlign + QLatin1String("; padding-bottom: 2px; background-color: ") + headerBack
        + QLatin1String("; vertical-align: middle; margin-bottom:0px; \"><div style=\"height:5px; display:block\">");
    // The profile picture link sits absolutely at the top left, inside the 5-pixel spacer div,
    // which then closes. Without a profile the spacer closes empty.
    if (o.includeProfile) {
        upper +=
            kCrLf
            + QLatin1String("<span style=\"float: none; overflow: visible; position: absolute; top: 10px; left: 5px; "
                            "height: 54px; width: 74px; margin-top: 0px; text-align:left;\">")
            + kCrLf
            + QLatin1String("<a style=\"padding-top:10px; padding-left:5px; color: #fff\" target=\"_blank\" href=\"")
            + htmlAttribute(o.webSite + QLatin1String("/profile.php?id=") + o.facebookId)
            + QLatin1String("\"><img src=\"") + htmlAttribute(o.pictureUrl) + QLatin1String("\"/></a></span>") + kCrLf
            + QLatin1String("</div>");
    } else {
        upper += QLatin1String("</div>");
    }
    return upper;
}

// The header's two lines and the start of the photo columns.
QString headerLines(const ExportHeaderFooter &hf, bool quick)
{
    const QString headerFore = ColorToHtml(hf.headerForeColor);
    // Closes the upper frame and opens frame1 and leftcolumn, which m_leftColumn then fills. Only
    // the grid layout adds the blank right-aligned span and the white background.
    QString header =
        QLatin1String("<div style=\"height:5px; display:block\"></div><span style=\"padding-left:5px; color: ")
        + headerFore + QLatin1String("; font-size: ") + hf.headerFont1 + QLatin1String("; font-weight: normal; \">")
        + headerLine(hf.headerLine1)
        + QLatin1String("</span> <br /><span style=\"width: 100%; display:inline-block; padding-left:5px; color: ")
        + headerFore + QLatin1String("; font-size: ") + hf.headerFont2 + QLatin1String("\">")
        + headerLine(hf.headerLine2) + QLatin1String(" - Best viewed with I.E. 7 and above</span>")
        + (quick
               ? QLatin1String("<div class=\"clear\" style=\"height: 5px; border-bottom:#bdc7d8 2px "
                               "solid;\"></div></div>    <div id=\"frame1\" style=\"vertical-align: top;\">")
               : QLatin1String(
                   "<div class=\"clear\" style=\"height: 5px; border-bottom:#bdc7d8 2px solid;\" align=\"right\"><span "
                   "style=\"width: 100%; display: inline-block; color: #808080; font-size: 12px\"> </span> "
                   "</div></div>    <div id=\"frame1\" style=\"vertical-align: top; background-color: #ffffff;\">"))
        + QLatin1String("<input id=\"Hidden1\" type=\"hidden\" />        <div id=\"leftcolumn\" "
                        "style=\"vertical-align: top; overflow: auto; padding-left:10px; padding-right:10px;\">");
    return header;
}

QString footerFrame(const ExportHeaderFooter &hf, bool quick)
{
    const QString footerBack = ColorToHtml(hf.footerBackColor);
    const QString footerFore = ColorToHtml(hf.footerForeColor);
    // Closes the divider and frame1 opened before it. footerText goes in unescaped, so
    // DefaultExportFooter escapes its own parts. The layouts differ only in a blank after two
    // semicolons.
    QString footer = QLatin1String("</div></div><table style=\"background-color:") + footerBack
                     + QLatin1String(";\" id=\"bottomframe\" width=\"100%\"><tr><td width=\"100%\" style=\"text-align:")
                     + hf.footerAlign + (quick ? QLatin1String(";color:") : QLatin1String("; color:")) + footerFore
                     + (quick ? QLatin1String(";background-color:") : QLatin1String("; background-color:")) + footerBack
                     + QLatin1String(";font-size:14px;\">") + hf.footerText
                     + QLatin1String("</td></tr></table></form></body></html>");
    return footer;
}

} // namespace

QString ExportPageBuilder::page() const
{
    const ExportOptions &o = m_options;
    const ExportHeaderFooter &hf = o.headerFooter;
    ExportScript::Values values;
    values.quick = o.layout == ExportLayout::Quick;
    values.last = m_count - 1;
    values.webSiteJs = jsString(o.webSite);
    const QString script = ExportScript::body(values);

    // A page of one photo (or none) has no navigation bar to begin with.
    QString right = QLatin1String("         <div id=\"rightcolumn\" style=\"text-align:left; overflow: auto;\">");
    // Previous stays plain text, since the page opens on photo 0. m_firstLink was already
    // attribute-escaped in addPhoto.
    if (m_count > 1)
        right += QLatin1String(
                     "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: "
                     "30px; font-size: 14px;\">Previous . <a onclick=\"javascript:loadPhoto(1)\">Next</a> . <a href=\"")
                 + m_firstLink + QLatin1String("\" target='_blank'>Show on Facebook</a></div>");

    // The empty parts give blank lines around the ArrMain block.
    const QStringList parts = {
        BuildPageHead(o.css, o.layout) + script,
        m_scriptEntries,
        QString(),
        QLatin1String("var ArrMain = [];"),
        m_arrMainLines,
        QString(),
        upperFrame(o),
        headerLines(hf, values.quick),
        m_leftColumn + QLatin1String(" </div> "),
        right,
        m_firstRight,
        QLatin1String("</div>"),
        QLatin1String("<div class=\"clear\" style=\"border-top:#bdc7d8 2px solid;\">"),
        footerFrame(hf, values.quick),
    };
    // Each part plus two for its CR LF is one more than needed, so a single allocation holds the
    // page.
    qsizetype size = 0;
    for (const QString &part : parts)
        size += part.size() + 2;
    QString page;
    page.reserve(size);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            page += kCrLf;
        page += parts[i];
    }
    return page;
}

QString ExportPage(const ExportOptions &options, const QList<ExportPhoto> &photos, const QList<qsizetype> &rows,
                   QStringList *skipped)
{
    ExportPageBuilder builder(options);
    // Rows out of range are skipped without a message. Rows that fail the field check are noted
    // only when skipped is given.
    for (const qsizetype row : rows) {
        if (row < 0 || row >= photos.size())
            continue;
        QString problem;
        if (!builder.addPhoto(photos[row], row, &problem) && skipped)
            skipped->append(problem);
    }
    return builder.page();
}

} // namespace Pages
