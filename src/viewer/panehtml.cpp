/*
 * Turns the QTextDocument behind a designer pane into the HTML that is stored for it.
 * PaneDocumentHtml walks each block (paragraph) and each fragment in it, and fragmentHtml wraps
 * the fragment's escaped text in tags that follow its character format. A single block comes back
 * bare; several come back each wrapped in <P>...</P>.
 */
#include "panehtml.h"

#include "pages/escape.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace {

QString fragmentHtml(const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    // The text is escaped first and line separators become <br> afterwards, so the inserted tag is
    // not escaped itself.
    QString html = Pages::htmlText(fragment.text()).replace(QChar::LineSeparator, QStringLiteral("<br>"));
    if (format.fontWeight() >= QFont::Bold)
        html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    if (format.fontItalic())
        html = QStringLiteral("<i>") + html + QStringLiteral("</i>");
    // Link text gets no underline or colour tags of its own; only the <a> wrapper further down
    // marks it.
    if (format.fontUnderline() && !format.isAnchor())
        html = QStringLiteral("<u>") + html + QStringLiteral("</u>");
    if (format.hasProperty(QTextFormat::ForegroundBrush) && !format.isAnchor())
        html = QStringLiteral("<span style=\"color:%1\">").arg(format.foreground().color().name()) + html
               + QStringLiteral("</span>");
    // The link is the outermost wrapper, around any bold or italic; an anchor with an empty href
    // gets no tag at all.
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        html = QStringLiteral("<a href=\"%1\" target=\"_blank\">").arg(Pages::htmlAttribute(format.anchorHref())) + html
               + QStringLiteral("</a>");
    return html;
}

} // namespace

QString PaneDocumentHtml(const QTextDocument &document)
{
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString html;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                html += fragmentHtml(it.fragment());
        paragraphs << html;
    }
    // For example, one block "Hi" gives "Hi", while blocks "A" and "B" give "<P>A</P><P>B</P>". An
    // empty document still has one block, so it gives an empty string.
    if (paragraphs.size() == 1)
        return paragraphs.constFirst();
    QString all;
    for (const QString &paragraph : std::as_const(paragraphs))
        all += QStringLiteral("<P>") + paragraph + QStringLiteral("</P>");
    return all;
}
