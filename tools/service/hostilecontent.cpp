// Hostile content: markup and script in names and captions, odd photo addresses, a long name.

#include "builderparts.h"

#include <QSqlError>

namespace builder {
namespace {

// Sets one column of the single photo row whose pid is "<owner>_<seq>". The owner is the first
// connected account, or kMeUid when there is none, and seq is idx * kPhotoSeqFactor + position.
// The column name is put into the SQL text rather than bound, so it must be one of the fixed names
// the callers pass. On failure the driver's error text goes to ctx.error.
bool setPhotoColumn(Context &ctx, qint64 idx, int position, const QString &column, const QString &value)
{
    QSqlQuery update(ctx.db);
    update.prepare(QStringLiteral("UPDATE photo_rows SET %1 = ? WHERE pid = ?").arg(column));
    update.bindValue(0, value);
    update.bindValue(1, QStringLiteral("%1_%2")
                            .arg(ctx.connected.isEmpty() ? kMeUid : ctx.connected.first().id)
                            .arg(idx * kPhotoSeqFactor + position));
    if (update.exec())
        return true;
    ctx.error = update.lastError().text();
    return false;
}

// Uses the same owner rule and sequence as setPhotoColumn, offset by kPhotoObjectBase, to give the
// "<idx>_<object>_<owner>_n" file stem of that photo.
QString bigPhotoName(Context &ctx, qint64 idx, int position)
{
    const qint64 owner = ctx.connected.isEmpty() ? kMeUid : ctx.connected.first().id;
    return QStringLiteral("%1_%2_%3_n").arg(idx).arg(kPhotoObjectBase + idx * kPhotoSeqFactor + position).arg(owner);
}

} // namespace

// Each step runs only while ok is still true, so the first failure stops the rest and leaves its
// message in ctx.error. An index of 0 or less skips its group. The hostile album gets markup in
// its name and in photo 1's caption, and photos 2 to 4 get the odd addresses.
bool applyHostile(Context &ctx, qint64 hostileIdx, qint64 longIdx)
{
    const DataSetConfig &config = ctx.config;
    const QString files = ctx.base + QStringLiteral("/hphotos-ak-snc6/");
    bool ok = true;
    if (hostileIdx > 0 && config.markup) {
        QSqlQuery update(ctx.db);
        update.prepare(QStringLiteral("UPDATE album SET name = ? WHERE object_id IN "
                                      "(SELECT object_id FROM temp.gen_album WHERE idx = ?)"));
        update.bindValue(0, QStringLiteral("Party <b>pics</b><script>alert(\"album\")</script> & "
                                           "<img src=x onerror=alert(1)>"));
        update.bindValue(1, hostileIdx);
        ok = update.exec();
        if (!ok)
            ctx.error = update.lastError().text();
        ok = ok
             && setPhotoColumn(ctx, hostileIdx, 1, QStringLiteral("caption"),
                               QStringLiteral("<script>alert('caption')</script><b onmouseover=\"alert(1)\">"
                                              "hover</b> & \"quotes\"\r\n</textarea><!--"));
    }
    if (ok && hostileIdx > 0 && config.photoDotDot)
        ok = setPhotoColumn(ctx, hostileIdx, 2, QStringLiteral("src_big_override"),
                            files + bigPhotoName(ctx, hostileIdx, 2) + QStringLiteral(".jpg/.."));
    if (ok && hostileIdx > 0 && config.photoEmpty)
        ok = setPhotoColumn(ctx, hostileIdx, 3, QStringLiteral("src_big_override"),
                            files + bigPhotoName(ctx, hostileIdx, 3) + QStringLiteral(".jpg/"));
    if (ok && hostileIdx > 0 && config.photoLong) {
        QString name = bigPhotoName(ctx, hostileIdx, 4) + QLatin1Char('_');
        // Pads with 'x' so that the file name, including its four-character ".jpg", is 300
        // characters long before the directory is put in front.
        name += QString(300 - 4 - name.size(), QLatin1Char('x')) + QStringLiteral(".jpg");
        ok = setPhotoColumn(ctx, hostileIdx, 4, QStringLiteral("src_big_override"), files + name);
    }
    if (ok && longIdx > 0) {
        const QString unit = QStringLiteral("A rather long album name, ");
        QString name;
        // Repeats the unit until the name reaches config.longAlbumName characters, then cuts it to
        // exactly that length. A length of 0 or less leaves the name empty.
        while (name.size() < config.longAlbumName)
            name += unit;
        name.truncate(config.longAlbumName);
        QSqlQuery update(ctx.db);
        update.prepare(QStringLiteral("UPDATE album SET name = ? WHERE object_id IN "
                                      "(SELECT object_id FROM temp.gen_album WHERE idx = ?)"));
        update.bindValue(0, name);
        update.bindValue(1, longIdx);
        ok = update.exec();
        if (!ok)
            ctx.error = update.lastError().text();
    }
    return ok;
}

} // namespace builder
