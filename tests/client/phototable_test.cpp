// The viewer's photo table read from a photo list answer: document order, texts as sent, and
// records that lack a field left out and named.
#include "client/phototable.h"

#include <gtest/gtest.h>

namespace {

// Builds one photo record with seven fields in a fixed order, each text made from the pid; any
// field named in skip is left out, which lets a test make one incomplete record.
QString photo(const QString &pid, const QStringList &skip = {})
{
    QString xml = QStringLiteral("<photo>");
    // The caption uses XML entities and a carriage-return reference so the read text can be
    // checked against the decoded characters.
    const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("pid"), pid},
        {QStringLiteral("src_big"), QStringLiteral("http://h/") + pid + QStringLiteral("_n.jpg")},
        {QStringLiteral("src"), QStringLiteral("http://h/") + pid + QStringLiteral("_s.jpg")},
        {QStringLiteral("caption"), QStringLiteral("It&apos;s &lt;b&gt;&#13;\nline &amp; \"two\"")},
        {QStringLiteral("object_id"), QStringLiteral("o") + pid},
        {QStringLiteral("created"), QStringLiteral("1330000000")},
        {QStringLiteral("link"), QStringLiteral("http://h/photo.php?fbid=") + pid},
    };
    for (const auto &[name, value] : fields) {
        // The same %1 appears twice, so one arg call fills both the opening and the closing tag
        // name.
        if (!skip.contains(name))
            xml += QStringLiteral("<%1>%2</%1>").arg(name, value);
    }
    return xml + QStringLiteral("</photo>");
}

// Wraps the records in the XML declaration and the list root element; an empty string gives a list
// with no records.
QString answer(const QString &photos)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><fql_query_response list=\"true\">") + photos
           + QStringLiteral("</fql_query_response>");
}

TEST(PhotoTable, RowsInDocumentOrderWithTextsAsSent)
{
    const PhotoTableRead read = ReadPhotoTable(answer(photo(QStringLiteral("p1")) + photo(QStringLiteral("p2"))));
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_TRUE(read.skipped.isEmpty());
    const PhotoTableRow &row = read.rows.at(0);
    EXPECT_EQ(row.pid.toStdString(), "p1");
    EXPECT_EQ(row.src_big.toStdString(), "http://h/p1_n.jpg");
    EXPECT_EQ(row.src.toStdString(), "http://h/p1_s.jpg");
    // The entities come back decoded, and the \r from &#13; stays in front of the literal newline.
    EXPECT_EQ(row.caption.toStdString(), "It's <b>\r\nline & \"two\"");
    EXPECT_FALSE(row.selected);
    EXPECT_EQ(read.rows.at(1).pid.toStdString(), "p2");
    // CurrentPhotoIndex gives the position of the matching pid, so p2 gives 1; an empty or unknown
    // pid falls back to 0.
    EXPECT_EQ(CurrentPhotoIndex(read.rows, QStringLiteral("p2")), 1);
    EXPECT_EQ(CurrentPhotoIndex(read.rows, QString()), 0);
    EXPECT_EQ(CurrentPhotoIndex(read.rows, QStringLiteral("nope")), 0);
}

TEST(PhotoTable, RecordWithoutAFieldIsLeftOutAndNamed)
{
    // Each of the seven fields is dropped in turn, and only from the middle record.
    for (const char *field : {"caption", "src_big", "object_id", "created", "src", "link", "pid"}) {
        SCOPED_TRACE(field);
        const PhotoTableRead read = ReadPhotoTable(answer(photo(QStringLiteral("p1"))
                                                          + photo(QStringLiteral("p2"), {QString::fromLatin1(field)})
                                                          + photo(QStringLiteral("p3"))));
        // Only the incomplete record is left out, so p3 moves up to index 1.
        ASSERT_EQ(read.rows.size(), 2);
        EXPECT_EQ(read.rows.at(1).pid.toStdString(), "p3");
        ASSERT_EQ(read.skipped.size(), 1);
        // The single skipped entry names the field that was missing.
        EXPECT_TRUE(read.skipped.first().contains(QString::fromLatin1(field)));
    }
}

TEST(PhotoTable, AnswersThatAreNotAPhotoListGiveNoRows)
{
    // An empty text gives no rows, a non-XML text is reported through kind, and a well-formed list
    // without records also gives no rows.
    EXPECT_TRUE(ReadPhotoTable(QString()).rows.isEmpty());
    EXPECT_EQ(ReadPhotoTable(QStringLiteral("<html>")).kind, Fql::Answer::Kind::NotXml);
    EXPECT_TRUE(ReadPhotoTable(answer(QString())).rows.isEmpty());
}

} // namespace
