#pragma once

#include "base/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One owner in the search box's suggestion list.
struct FriendSuggestion
{
    QString Name; // strFullName
    QString strFaceBookID;
    int Count = 0; // the owner's albums in tblAlbums
};

// The suggestion list's query over tblFacebook and tblAlbums. With a name (neither empty nor
// "All"), an owner is listed when its full name starts with the text or any word after a space
// does; the text matches literally (LIKE's wildcards and the escape character are escaped, the
// pattern is bound). `suppressZero` leaves out owners without albums. Rows come in name order.
Result<QList<FriendSuggestion>> SearchFriends(const QSqlDatabase &db, const QString &name, bool suppressZero);

// The text as a LIKE pattern fragment that matches itself literally under ESCAPE '\'.
QString EscapeLikePattern(const QString &text);

// The albums listed for `owner` ("All" or empty: every owner).
Result<int> CountOwnerAlbums(const QSqlDatabase &db, const QString &owner);
