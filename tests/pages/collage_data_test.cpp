/*
 * Checks Collage::DataXml, which writes an album title and its photos as one line of XML, and
 * Collage::ProgramCopyName, which turns an album title into a file name.
 */
#include "pages/collagedata.h"

#include <gtest/gtest.h>

namespace {

TEST(CollageData, OneLineInTheExchangeFormat)
{
    const QList<Collage::Photo> photos = {
        {2, QStringLiteral("O'Neil & Co <b>"), QStringLiteral("http://h/p/1_2_3_n.jpg")},
        {5, QStringLiteral("say \"hi\"<br/>bye"), QStringLiteral("http://h/p/a.jpg?x=1&y=2")},
    };
    // In attribute values, apostrophes, ampersands, angle brackets and double quotes become
    // entities and each space becomes &nbsp;, while the photo URLs stay as given, & included.
    const QString xml = Collage::DataXml(QStringLiteral("Ann's Photos - Trip & more"), photos);
    EXPECT_EQ(xml.toStdString(),
              "<?xml version=\"1.0\" ?>"
              "<album albumname='Ann&apos;s&nbsp;Photos&nbsp;-&nbsp;Trip&nbsp;&amp;&nbsp;more' photocount='2'>"
              "<photo nos='2' name='O&apos;Neil&nbsp;&amp;&nbsp;Co&nbsp;&lt;b&gt;'>http://h/p/1_2_3_n.jpg</photo>"
              "<photo nos='5' name='say&nbsp;&quot;hi&quot;&lt;br/&gt;bye'>http://h/p/a.jpg?x=1&y=2</photo>"
              "</album>");
}

TEST(CollageData, EmptySelectionAndNonAscii)
{
    // An empty list gives photocount 0 and an empty album element, and non-ASCII letters pass
    // unescaped.
    EXPECT_EQ(Collage::DataXml(QStringLiteral("Åsa"), {}),
              QStringLiteral("<?xml version=\"1.0\" ?><album albumname='Åsa' photocount='0'></album>"));
}

TEST(CollageData, ProgramCopyIsNamedAfterTheTitleMadeSafe)
{
    EXPECT_EQ(Collage::ProgramCopyName(QStringLiteral("Ann's Photos - Trip")), QStringLiteral("Ann's Photos - Trip"));
    // Slashes are replaced, so the name cannot point into another folder.
    EXPECT_EQ(Collage::ProgramCopyName(QStringLiteral("../../bin/evil")), QStringLiteral("_.._bin_evil"));
    // A title of only dots falls back to Collage, and a long title is cut to at most 200 UTF-8
    // bytes.
    EXPECT_EQ(Collage::ProgramCopyName(QStringLiteral("..")), QStringLiteral("Collage"));
    EXPECT_LE(Collage::ProgramCopyName(QString(500, u'A')).toUtf8().size(), 200);
}

} // namespace
