/*
 * Finds album owners in tblFacebook by name, with each owner's album count, for suggestions; it
 * also counts the albums of one owner or of all. SearchFriends escapes the typed text so LIKE
 * matches it literally. It then matches the text at the start of the full name or at the start of
 * any later word.
 */
#include "friendsearch.h"

#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QString EscapeLikePattern(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // Backslash is escaped too, because it is the ESCAPE character the query declares.
        // Example: "50%_off" becomes "50\%\_off".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

Result<QList<FriendSuggestion>> SearchFriends(const QSqlDatabase &db, const QString &name, bool suppressZero)
{
    const bool filtered = !name.isEmpty() && name != QLatin1String("All");
    // Every owner row, with or without albums: the owner table drives the join.
    QString sql = QStringLiteral("SELECT a.strFullName AS Name, a.strFaceBookID, count(b.AlbumID) AS Count"
                                 " FROM tblFacebook AS a LEFT JOIN tblAlbums AS b ON b.AlbumOwner = a.strFaceBookID");
    if (filtered)
        sql += QStringLiteral(" WHERE a.strFullName LIKE ? ESCAPE '\\' OR a.strFullName LIKE ? ESCAPE '\\'");
    sql += QStringLiteral(" GROUP BY a.strFaceBookID, a.strFullName");
    // HAVING drops owners whose LEFT JOIN found no album; count(b.AlbumID) skips the null ids, so
    // it gives 0 for them.
    if (suppressZero)
        sql += QStringLiteral(" HAVING count(b.AlbumID) > 0");
    // Sorted case-insensitively, then by exact name and id, so the order stays fixed even for
    // equal names.
    sql += QStringLiteral(" ORDER BY a.strFullName COLLATE NOCASE, a.strFullName, a.strFaceBookID");

    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return SqlFailure(query.lastError());
    if (filtered) {
        const QString text = EscapeLikePattern(name);
        query.addBindValue(text + QLatin1Char('%'));
        query.addBindValue(QStringLiteral("% ") + text + QLatin1Char('%'));
    }
    if (!query.exec())
        return SqlFailure(query.lastError());
    QList<FriendSuggestion> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
    return rows;
}

Result<int> CountOwnerAlbums(const QSqlDatabase &db, const QString &owner)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool all = owner.isEmpty() || owner == QLatin1String("All");
    if (!query.prepare(all ? QStringLiteral("SELECT count(*) FROM tblAlbums")
                           : QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumOwner = ?")))
        return SqlFailure(query.lastError());
    if (!all)
        query.addBindValue(owner);
    if (!query.exec() || !query.next())
        return SqlFailure(query.lastError());
    return query.value(0).toInt();
}
