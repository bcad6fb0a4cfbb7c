#include "servicedatabase.h"

#include "staticpaths.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
int g_generation = 0;
}

ServiceDatabase::~ServiceDatabase()
{
    close();
}

void ServiceDatabase::close()
{
    for (const QString &name : {m_readerName, m_writerName}) {
        if (name.isEmpty())
            continue;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    m_readerName.clear();
    m_writerName.clear();
}

bool ServiceDatabase::build(const DataSetSpec &spec, const QString &base, QString *error)
{
    close();
    const int generation = ++g_generation;
    const QString uri = QStringLiteral("file:kivra-service-%1?mode=memory&cache=shared").arg(generation);
    m_writerName = QStringLiteral("kivra-service-writer-%1").arg(generation);
    m_readerName = QStringLiteral("kivra-service-reader-%1").arg(generation);

    // The writer connection keeps the shared memory alive; it is used only here.
    QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_writerName);
    writer.setDatabaseName(uri);
    writer.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!writer.open()) {
        *error = QStringLiteral("could not open the in-memory database: ") + writer.lastError().text();
        return false;
    }
    m_spec = spec;
    m_base = base;
    if (!generateDataSet(writer, spec, base, &m_facts, error))
        return false;

    QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_readerName);
    reader.setDatabaseName(uri);
    reader.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    if (!reader.open()) {
        *error = QStringLiteral("could not open the read-only connection: ") + reader.lastError().text();
        return false;
    }
    QSqlQuery pragma(reader);
    if (!pragma.exec(QStringLiteral("PRAGMA query_only = ON"))) {
        *error = pragma.lastError().text();
        return false;
    }
    return true;
}

QSqlDatabase ServiceDatabase::reader() const
{
    return QSqlDatabase::database(m_readerName, false);
}

std::optional<PictureSet> ServiceDatabase::pictures(qint64 id) const
{
    const QString silhouette = m_base + QLatin1String(kSilhouettePath);
    QSqlQuery query(reader());
    query.setForwardOnly(true);
    const auto fromProfile = [&]() -> std::optional<PictureSet> {
        query.bindValue(0, id);
        if (!query.exec() || !query.next())
            return std::nullopt;
        PictureSet set{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), false};
        if (set.square.isEmpty())
            set = PictureSet{silhouette, silhouette, silhouette, silhouette, true};
        return set;
    };
    query.prepare(QStringLiteral("SELECT pic_square, pic_small, pic, pic_big FROM \"user\" WHERE uid = ?"));
    if (auto set = fromProfile())
        return set;
    query.prepare(QStringLiteral("SELECT pic_square, pic_small, pic, pic_big FROM page WHERE page_id = ?"));
    if (auto set = fromProfile())
        return set;

    // A photo, or an album by its cover photo.
    query.prepare(QStringLiteral("SELECT src_small, src, src_big FROM photo WHERE object_id = ?"));
    query.bindValue(0, id);
    if (!query.exec() || !query.next()) {
        query.prepare(QStringLiteral(
            "SELECT p.src_small, p.src, p.src_big FROM album a JOIN photo p ON p.pid = a.cover_pid "
            "WHERE a.object_id = ?"));
        query.bindValue(0, id);
        if (!query.exec() || !query.next()) {
            // An album without photos still has a picture: its stand-in.
            query.prepare(QStringLiteral("SELECT aid, owner FROM album WHERE object_id = ?"));
            query.bindValue(0, id);
            if (!query.exec() || !query.next())
                return std::nullopt;
            const qint64 albumIndex = query.value(0).toString().section(QLatin1Char('_'), 1).toLongLong() - 100000;
            const qint64 owner = query.value(1).toLongLong();
            const auto file = [&](char letter) {
                return fileaddress::photo(m_base, albumIndex, id, owner, letter);
            };
            return PictureSet{file('t'), file('s'), file('s'), file('n'), false};
        }
    }
    const QString small = query.value(0).toString();
    const QString thumb = query.value(1).toString();
    return PictureSet{small, thumb, thumb, query.value(2).toString(), false};
}

std::optional<PhotoFacts> ServiceDatabase::photoFacts(qint64 objectId) const
{
    QSqlQuery query(reader());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT a.aid, p.position, a.photo_count, p.src_big_width, p.src_big_height FROM photo p "
        "JOIN album a ON a.aid = p.aid WHERE p.object_id = ?"));
    query.bindValue(0, objectId);
    if (query.exec() && query.next()) {
        return PhotoFacts{query.value(0).toString().section(QLatin1Char('_'), 1).toLongLong() - 100000,
                          query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt(),
                          query.value(4).toInt()};
    }
    query.prepare(QStringLiteral("SELECT aid FROM album WHERE object_id = ?"));
    query.bindValue(0, objectId);
    if (query.exec() && query.next())
        return PhotoFacts{query.value(0).toString().section(QLatin1Char('_'), 1).toLongLong() - 100000, 0, 0, 960, 720};
    return std::nullopt;
}
