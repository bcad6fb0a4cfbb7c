/*
 * Runs data set generation inside one transaction and holds the helpers the builder parts share.
 * generateDataSet creates each schema table except "photo", which createPhotoTable replaces with a
 * table plus a view. It then runs buildPeople before buildAlbums and adds the indexes once the
 * rows are in. It commits on success and rolls back on any failure, reporting the first ctx.error.
 * Context::exec and RowInserter both write their database error into the shared context.
 * fileaddress builds file addresses in the same pattern the photo view uses.
 */
#include "builderparts.h"

#include "fqlschema.h"

#include <QSqlError>

namespace fileaddress {

QString photo(const QString &base, qint64 albumIndex, qint64 objectId, qint64 owner, char letter)
{
    return QStringLiteral("%1/hphotos-ak-snc6/%2_%3_%4_%5.jpg")
        .arg(base)
        .arg(albumIndex)
        .arg(objectId)
        .arg(owner)
        .arg(QLatin1Char(letter));
}

// Deterministic: the same id always gives the same name. The middle number comes from wrapping
// unsigned 64-bit arithmetic on the id, and the first is id % 100000.
QString profile(const QString &base, qint64 id, char letter)
{
    // Looks like the service's own names: a number, the id, a hash-like number, the size letter.
    const quint64 hash = (quint64(id) * 2654435761ULL) % 4294967291ULL;
    return QStringLiteral("%1/hprofile-ak-snc6/%2_%3_%4_%5.jpg")
        .arg(base)
        .arg(id % 100000)
        .arg(id)
        .arg(hash)
        .arg(QLatin1Char(letter));
}

} // namespace fileaddress

namespace builder {

bool Context::exec(const QString &sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    // The message starts with at most 80 characters of the statement, to show which one failed.
    error = QStringLiteral("%1: %2").arg(sql.left(80), query.lastError().text());
    return false;
}

// The columns and their order come from fqlschema. insert binds values by position in that same
// order. A failed prepare is kept in m_ok, so every later insert fails at once.
RowInserter::RowInserter(Context &ctx, const QString &table) : m_ctx(ctx), m_query(ctx.db)
{
    QStringList marks;
    for (const auto &column : fqlschema::columns(table)) {
        m_columns << column.name;
        marks << QStringLiteral("?");
    }
    m_ok = m_query.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(table, m_columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    if (!m_ok)
        ctx.error = m_query.lastError().text();
}

bool RowInserter::insert(const QHash<QString, QVariant> &values)
{
    if (!m_ok)
        return false;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QVariant value = values.value(m_columns.at(i));
        // Ready XML comes as bytes; it is stored as text like every other string.
        m_query.bindValue(i, value.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(value.toByteArray()))
                                                                     : value);
    }
    if (m_query.exec())
        return true;
    m_ctx.error = m_query.lastError().text();
    return false;
}

} // namespace builder

bool generateDataSet(QSqlDatabase &db, const DataSetConfig &config, const QString &base, GeneratedFacts *facts,
                     QString *error)
{
    // The generator is seeded from config.seed. Every pick, and so every row, repeats for the same
    // config.
    builder::Context ctx{db, config, base, QRandomGenerator(config.seed), facts, {}, {}, {}};
    *facts = GeneratedFacts();
    bool ok = ctx.exec(QStringLiteral("PRAGMA journal_mode=OFF")) && db.transaction();
    for (const QString &table : fqlschema::tables()) {
        if (ok && table != QLatin1String("photo"))
            ok = ctx.exec(fqlschema::createStatement(table));
    }
    ok = ok && builder::createPhotoTable(ctx);
    ok = ok && builder::buildPeople(ctx) && builder::buildAlbums(ctx);
    // The indexes are built after the bulk inserts, once the rows are in.
    ok = ok && ctx.exec(QStringLiteral("CREATE INDEX connection_source ON connection (source_id, target_id)"))
         && ctx.exec(QStringLiteral("CREATE INDEX album_owner ON album (owner)"))
         && ctx.exec(QStringLiteral("CREATE INDEX album_object ON album (object_id)"))
         && ctx.exec(QStringLiteral("CREATE INDEX photo_aid ON photo_rows (aid)"))
         && ctx.exec(QStringLiteral("CREATE INDEX photo_object ON photo_rows (object_id)"))
         && ctx.exec(QStringLiteral("CREATE INDEX page_name ON page (name)"))
         && ctx.exec(QStringLiteral("CREATE INDEX user_name ON \"user\" (name)"));
    // Only a successful run reaches commit. A failed commit is reported like any other failure and
    // rolled back.
    if (ok && !db.commit()) {
        ctx.error = db.lastError().text();
        ok = false;
    }
    if (!ok) {
        db.rollback();
        *error = QStringLiteral("could not generate the data set: ") + ctx.error;
    }
    return ok;
}
