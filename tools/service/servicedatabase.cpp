#include "servicedatabase.h"

#include "staticpaths.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace {
// Counts builds across all instances so that writer and reader connection names are unique in Qt's
// process-wide registry of named connections.
int g_generation = 0;
}

ServiceDatabase::~ServiceDatabase()
{
    close();
}

void ServiceDatabase::close()
{
    if (m_readerName.isEmpty())
        return;
    // The connection is looked up without opening it and closed before removeDatabase, which
    // releases the in-memory copy.
    QSqlDatabase::database(m_readerName, false).close();
    QSqlDatabase::removeDatabase(m_readerName);
    m_readerName.clear();
}

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // Qt exposes the driver's native handle as a QVariant; only a handle typed sqlite3* is
    // unwrapped, and anything else yields null, which callers report as a failure.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Generates the data set in a private memory database and returns its image (sqlite3_malloc'd).
unsigned char *generateImage(const DataSetConfig &config, const QString &base, const QString &name,
                             GeneratedFacts *facts, sqlite3_int64 *size, QString *error)
{
    unsigned char *image = nullptr;
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        writer.setDatabaseName(QStringLiteral(":memory:"));
        if (!writer.open()) {
            *error = QStringLiteral("could not open an in-memory database: ") + writer.lastError().text();
        } else if (generateDataSet(writer, config, base, facts, error)) {
            sqlite3 *handle = handleOf(writer);
            // With flags 0, sqlite3_serialize returns a new copy owned by the caller and writes
            // its length to *size.
            image = handle ? sqlite3_serialize(handle, "main", size, 0) : nullptr;
            if (!image)
                *error = QStringLiteral("could not copy the generated database");
        }
        // The writer is closed and goes out of scope inside the inner block, so no QSqlDatabase
        // copy still refers to the connection when removeDatabase runs.
        writer.close();
    }
    QSqlDatabase::removeDatabase(name);
    return image;
}

} // namespace

bool ServiceDatabase::build(const DataSetConfig &config, const QString &base, QString *error)
{
    // Any previous reader is dropped before generating.
    close();
    const int generation = ++g_generation;
    sqlite3_int64 size = 0;
    GeneratedFacts facts;
    unsigned char *image =
        generateImage(config, base, QStringLiteral("kivra-service-writer-%1").arg(generation), &facts, &size, error);
    if (!image)
        return false;

    // Queries run on a copy opened read-only: no statement, pragma included, can write to it.
    m_readerName = QStringLiteral("kivra-service-reader-%1").arg(generation);
    QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_readerName);
    reader.setDatabaseName(QStringLiteral(":memory:"));
    // Opening :memory: gives an empty database whose main schema is then replaced by the image.
    sqlite3 *handle = reader.open() ? handleOf(reader) : nullptr;
    if (!handle) {
        // Until sqlite3_deserialize takes the image, it is still owned here and must be freed by
        // hand.
        sqlite3_free(image);
        *error = QStringLiteral("could not open the read-only connection: ") + reader.lastError().text();
        return false;
    }
    // On failure sqlite3_deserialize frees the image itself.
    const int rc = sqlite3_deserialize(handle, "main", image, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    QSqlQuery pragma(reader);
    // query_only is set on top of the read-only image as a second guard; if either step fails, the
    // build fails.
    if (rc != SQLITE_OK || !pragma.exec(QStringLiteral("PRAGMA query_only = ON"))) {
        *error = QStringLiteral("could not load the read-only copy: %1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    // Config, base and facts are replaced only once the reader is ready.
    m_config = config;
    m_base = base;
    m_facts = facts;
    return true;
}

QSqlDatabase ServiceDatabase::reader() const
{
    return QSqlDatabase::database(m_readerName, false);
}

// Profiles are tried first, a user row and then a page row with the same columns. An empty
// pic_square marks a profile without a picture, and all four sizes then become the silhouette
// address with silhouette set.
std::optional<PictureSet> ServiceDatabase::pictures(qint64 id) const
{
    const QString silhouette = m_base + QLatin1String(kSilhouettePath);
    QSqlQuery query(reader());
    query.setForwardOnly(true);
    // The lambda binds and runs whatever statement the caller prepared just before it, so each
    // prepare must come before each call.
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
            "SELECT p.src_small, p.src, p.src_big FROM album a JOIN photo p ON p.object_id = a.cover_object_id "
            "WHERE a.object_id = ?"));
        query.bindValue(0, id);
        if (!query.exec() || !query.next()) {
            // An album without photos still has a picture: its stand-in.
            query.prepare(QStringLiteral("SELECT aid, owner FROM album WHERE object_id = ?"));
            query.bindValue(0, id);
            if (!query.exec() || !query.next())
                return std::nullopt;
            // The album number is the aid text after its first underscore, less 100000: an aid of
            // "7_100003" gives 3.
            const qint64 albumIndex = query.value(0).toString().section(QLatin1Char('_'), 1).toLongLong() - 100000;
            const qint64 owner = query.value(1).toLongLong();
            const auto file = [&](char letter) { return fileaddress::photo(m_base, albumIndex, id, owner, letter); };
            return PictureSet{file('t'), file('s'), file('s'), file('n'), false};
        }
    }
    const QString small = query.value(0).toString();
    const QString thumb = query.value(1).toString();
    // A photo row has three sizes: src_small becomes the square, src serves as both small and
    // normal, and src_big becomes the large.
    return PictureSet{small, thumb, thumb, query.value(2).toString(), false};
}

std::optional<PhotoFacts> ServiceDatabase::photoFacts(qint64 objectId) const
{
    QSqlQuery query(reader());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT a.aid, p.position, a.photo_count, p.src_big_width, p.src_big_height FROM photo p "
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
