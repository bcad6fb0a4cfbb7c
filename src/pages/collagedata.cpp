#include "pages/collagedata.h"

#include "base/safefilename.h"
#include "base/texthelpers.h"

#include <QRegularExpression>

namespace Collage {

QString DataXml(const QString &albumTitle, const QList<Photo> &photos)
{
    // The escape the collage format uses is the program's HtmlEncode, blanks as "&nbsp;" included.
    QString xml = QStringLiteral("<?xml version=\"1.0\" ?><album albumname='") + HtmlEncode(albumTitle)
                  + QStringLiteral("' photocount='") + QString::number(photos.size()) + QStringLiteral("'>");
    for (const Photo &photo : photos) {
        xml += QStringLiteral("<photo nos='") + QString::number(photo.number) + QStringLiteral("' name='")
               + HtmlEncode(photo.caption) + QStringLiteral("'>") + photo.srcBig + QStringLiteral("</photo>");
    }
    xml += QStringLiteral("</album>");
    return xml;
}

QString PlainTitleName(const QString &albumTitle)
{
    // Tags are dropped whole ("Party <b>pics</b>" is "Party pics"); a lone "<" or ">" in text is not
    // a tag and stays.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z!][^<>]*>"));
    QString plain = albumTitle;
    plain.replace(tag, QStringLiteral(" "));
    return SafeFileName(plain.simplified(), QStringLiteral("Collage"));
}

QString ProgramCopyName(const QString &albumTitle)
{
    return PlainTitleName(albumTitle);
}

} // namespace Collage
