/*
 * Turns the photo-list answer into table rows and finds the row of a given photo. ReadPhotoTable
 * keeps only records that have all seven fields and lists the others in `skipped`.
 */
#include "phototable.h"

PhotoTableRead ReadPhotoTable(const QString &photoXml)
{
    static const QStringList required = {
        QStringLiteral("caption"), QStringLiteral("src_big"), QStringLiteral("object_id"), QStringLiteral("created"),
        QStringLiteral("src"),     QStringLiteral("link"),    QStringLiteral("pid")};
    PhotoTableRead out;
    const Fql::Answer answer = Fql::ReadAnswer(photoXml, u"photo");
    out.kind = answer.kind;
    out.rows.reserve(answer.records.size());
    // Counts every record from 1, the skipped ones too. Example: a third record with no link gives
    // "photo 3 (pid "…") has no link".
    int position = 0;
    for (const Fql::Record &record : answer.records) {
        ++position;
        QStringList missing;
        for (const QString &name : required) {
            if (!record.hasField(name))
                missing << name;
        }
        if (!missing.isEmpty()) {
            out.skipped << QStringLiteral("photo %1 (pid \"%2\") has no %3")
                               .arg(position)
                               .arg(record.text(u"pid"), missing.join(QStringLiteral(", ")));
            continue;
        }
        PhotoTableRow row;
        row.src_big = record.text(u"src_big");
        row.caption = record.text(u"caption");
        row.object_id = record.text(u"object_id");
        row.created = record.text(u"created");
        row.src = record.text(u"src");
        row.link = record.text(u"link");
        row.pid = record.text(u"pid");
        out.rows.append(row);
    }
    return out;
}

// The first row whose pid matches wins. Falling back to 0 means a missing pid looks the same as
// the first row.
int CurrentPhotoIndex(const QList<PhotoTableRow> &rows, const QString &photoId)
{
    if (photoId.isEmpty())
        return 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).pid == photoId)
            return int(i);
    }
    return 0;
}
