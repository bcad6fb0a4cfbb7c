/*
 * Builds the FQL query texts by joining identifiers into fixed SQL text, decides whether a body is
 * an FQL answer, turns one album record into an AlbumRow, and builds picture addresses, the
 * shortened "Updating... " caption and the load-album tag. Owner and user identifiers go into the
 * text unquoted; album identifiers go between single quotes.
 */
#include "client/catalogue.h"

#include "base/texthelpers.h"

#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <cmath>

namespace Catalogue {

namespace {
const QLatin1String kAlbumColumns(
    "SELECT aid, owner, name, created, cover_pid, object_id, modified, photo_count, link FROM album WHERE ");
const QLatin1String kConnectionsOf("(SELECT target_id FROM connection WHERE source_id=");
} // namespace

QString AllAlbumsQuery(const QString &userId)
{
    // For user 42 the condition reads "owner in (SELECT target_id FROM connection WHERE
    // source_id=42)".
    return kAlbumColumns + QStringLiteral("owner in ") + kConnectionsOf + userId + QStringLiteral(")");
}

QString OwnerAlbumsQuery(const QString &ownerId)
{
    return kAlbumColumns + QStringLiteral("owner =") + ownerId;
}

QString FriendsQuery(const QString &userId)
{
    // Adds "and is_following=1" inside the subquery before closing its parenthesis.
    return QStringLiteral("select uid,  name FROM user where uid In ") + kConnectionsOf + userId
           + QStringLiteral(" and is_following=1) ");
}

QString PagesQuery(const QString &userId)
{
    return QStringLiteral("select page_id,name FROM page where page_id In ") + kConnectionsOf + userId
           + QStringLiteral(" and is_following=1) ");
}

QString PhotoListQuery(const QString &albumId)
{
    // Newest first by "created", where AlbumPhotosQuery keeps the service's order.
    return QStringLiteral("SELECT pid, src_big, src, caption, object_id, created, link FROM photo WHERE aid='")
           + albumId + QStringLiteral("' order by created desc");
}

QString AlbumPhotosQuery(const QString &albumId)
{
    return QStringLiteral("SELECT pid, src_big, src, caption, object_id, created, link FROM photo WHERE aid='")
           + albumId + QStringLiteral("'");
}

QString AlbumDetailsQuery(const QString &albumId)
{
    return QStringLiteral("SELECT owner, name, created, object_id FROM album WHERE aid='") + albumId
           + QStringLiteral("'");
}

bool IsFqlAnswer(QStringView body)
{
    // Fed in small pieces: only the start of a possibly huge answer is needed.
    constexpr qsizetype kPiece = 4096;
    QXmlStreamReader xml;
    // The "|| at == 0" makes an empty body still feed one empty piece. The first start element
    // decides the answer; a premature end only means more data is needed, any other error gives
    // false, and running out of pieces without an element gives false.
    for (qsizetype at = 0; at < body.size() || at == 0; at += kPiece) {
        xml.addData(body.mid(at, kPiece).toString());
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement)
                return xml.name() == u"fql_query_response";
        }
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return false;
    }
    return false;
}

std::optional<double> NumberFromText(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<AlbumRow> AlbumFromRecord(const Fql::Record &record, const QString &graphBase, QString *why)
{
    // The reason is written only when `why` is given; either way nothing is returned.
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // One pass over the record's fields instead of nine look-ups.
    QString values[std::size(kAlbumFields)];
    bool found[std::size(kAlbumFields)] = {};
    for (const auto &[name, value] : record.fields) {
        for (size_t i = 0; i < std::size(kAlbumFields); ++i) {
            // found[i] keeps the first occurrence of a field, so a later duplicate is ignored.
            if (!found[i] && name == kAlbumFields[i]) {
                found[i] = true;
                values[i] = value;
                break;
            }
        }
    }
    for (size_t i = 0; i < std::size(kAlbumFields); ++i)
        if (!found[i])
            return fail(QStringLiteral("no \"%1\"").arg(kAlbumFields[i]));
    // Indices follow kAlbumFields: 0 aid, 1 owner, 2 created, 4 modified, 5 name, 6 object_id, 7
    // photo_count, 8 link; cover_pid (3) must be present but is not used.
    const QString &aid = values[0];
    if (aid.isEmpty())
        return fail(QStringLiteral("an empty \"aid\""));
    const auto created = NumberFromText(values[2]);
    const auto modified = NumberFromText(values[4]);
    const auto photoCount = NumberFromText(values[7]);
    if (!created || !modified || !photoCount)
        return fail(QStringLiteral("\"created\", \"modified\" or \"photo_count\" is not a number"));

    AlbumRow row;
    row.AlbumID = aid;
    row.AlbumOwner = values[1];
    row.AlbumName = values[5];
    row.AlbumCreated = *created;
    row.Albummodified = *modified;
    row.AlbumPhoto_Count = *photoCount;
    row.object_id = values[6];
    row.AlbumCover = AlbumCoverAddress(graphBase, row.object_id);
    row.AlbumLink = HtmlEncode(values[8]);
    return row;
}

QString AlbumCoverAddress(const QString &graphBase, const QString &objectId)
{
    return graphBase + QLatin1Char('/') + objectId + QStringLiteral("/picture?type=small");
}

QString GraphPictureAddress(const QString &graphBase, const QString &id)
{
    QUrl base(graphBase);
    // Only the scheme is replaced, so the configured host and port stay.
    base.setScheme(QStringLiteral("http"));
    return base.toString() + QLatin1Char('/') + id + QStringLiteral("/picture");
}

QString UpdatingCaption(const QString &albumName)
{
    QString text = QStringLiteral("Updating... ") + albumName;
    // From 54 characters on: a 60-character text becomes its first 46, "...", and its last 4, 53
    // characters.
    if (text.size() < 54)
        return text;
    return text.left(46) + QStringLiteral("...") + text.right(4);
}

QString LoadAlbumTag(const QString &albumId, const QString &ownerName)
{
    return albumId + QStringLiteral("//") + ownerName;
}

LoadAlbumTarget SplitLoadAlbumTag(const QString &tag)
{
    // "a//b//c" splits into three parts, so ownerName stays empty; an empty tag gives an empty
    // albumId.
    const QStringList parts = tag.split(QStringLiteral("//"));
    LoadAlbumTarget target;
    target.albumId = parts.value(0);
    if (parts.size() == 2)
        target.ownerName = parts.at(1);
    return target;
}

} // namespace Catalogue
