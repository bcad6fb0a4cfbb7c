#pragma once

#include "client/fql.h"
#include "store/albumrow.h"

#include <QString>
#include <QStringView>

#include <optional>

// What the catalogue update and album loading ask the service, and how one album record becomes a
// row of tblAlbums: pure functions, tested without a network.
namespace Catalogue {

// The FQL query texts, exactly as the service is asked.
QString AllAlbumsQuery(const QString &userId);
QString OwnerAlbumsQuery(const QString &ownerId);
QString FriendsQuery(const QString &userId);
QString PagesQuery(const QString &userId);
QString PhotoListQuery(const QString &albumId);
QString AlbumDetailsQuery(const QString &albumId);
// The photo list of the gallery's album download and quick page, in the service's own order.
QString AlbumPhotosQuery(const QString &albumId);

using AlbumRow = ::AlbumRow;

// The nine fields an album record must have.
inline constexpr QStringView kAlbumFields[] = {u"aid",  u"owner",     u"created",     u"cover_pid", u"modified",
                                               u"name", u"object_id", u"photo_count", u"link"};

// The row for one "album" record, or nothing (with the reason in `why`) when the record lacks one
// of the nine fields, has an empty "aid", or its "created", "modified" or "photo_count" is empty
// or not a finite number. The cover address carries no access token.
std::optional<AlbumRow> AlbumFromRecord(const Fql::Record &record, const QString &graphBase, QString *why);

// Whether `body` is an FQL answer at all: its root element is "fql_query_response". A server's
// error page can be well-formed markup without records; it must not read as an empty result.
bool IsFqlAnswer(QStringView body);

// A number as the service writes it (decimal, optional fraction or exponent, blanks around it);
// nothing for empty text, other text, infinities and NaN.
std::optional<double> NumberFromText(QStringView text);

// graphBase + "/" + objectId + "/picture?type=small": the album cover without the access token,
// which pages add in memory when they load it.
QString AlbumCoverAddress(const QString &graphBase, const QString &objectId);

// The Graph picture of an identifier over plain HTTP on the configured host and port.
QString GraphPictureAddress(const QString &graphBase, const QString &id);

// "Updating... " + name, shortened to its first 46 and last 4 characters around "..." from 54
// characters on.
QString UpdatingCaption(const QString &albumName);

// The tag of a photo-list request: album identifier + "//" + owner name.
QString LoadAlbumTag(const QString &albumId, const QString &ownerName);
struct LoadAlbumTarget
{
    QString albumId;
    QString ownerName; // empty unless the tag splits into exactly two parts
};
LoadAlbumTarget SplitLoadAlbumTag(const QString &tag);

} // namespace Catalogue
