/*
 * Generates the album rows and their photo rows for the data set. buildAlbums plans each album
 * with planAlbum and writes it with insertAlbum. insertAlbum also writes a scratch row into
 * temp.gen_album. Once every album exists, insertPhotos expands those scratch rows into all photo
 * rows in one INSERT ... SELECT. prepareScratch must run first: it creates the temp tables and
 * prepares the statement insertAlbum reuses, and buildAlbums drops those tables at the end. Every
 * random choice goes through ctx.pick, so the order of the calls decides which rows come out for a
 * given seed.
 */
#include "builderparts.h"

#include "textpools.h"

#include <QSet>
#include <QSqlError>

namespace builder {
namespace {

// The values of one album, fixed before anything is written.
struct AlbumPlan
{
    // The album's 1-based position in the data set. It also sets the aid, the first photo number
    // and the modulo choices made in insertAlbum.
    qint64 idx = 0;
    qint64 owner = 0;
    qint64 objectId = 0;
    QString name;
    qint64 created = 0;
    qint64 modified = 0;
    int photos = 0;
};

// Only exact matches of the three special names get their own type. Any other name is "normal",
// including a special name with a suffix appended.
QString albumType(const QString &name)
{
    if (name == QLatin1String("Profile Pictures"))
        return QStringLiteral("profile");
    if (name == QLatin1String("Mobile Uploads"))
        return QStringLiteral("mobile");
    if (name == QLatin1String("Wall Photos"))
        return QStringLiteral("wall");
    return QStringLiteral("normal");
}

// The picks happen in a fixed order: object id, created, modified, then the name. Each album gets
// its own block of 1000 object ids, so idx 2 gets an id from base+2000 to base+2999 and ids never
// collide.
AlbumPlan planAlbum(Context &ctx, qint64 idx, qint64 owner, int photos)
{
    AlbumPlan plan;
    plan.idx = idx;
    plan.owner = owner;
    plan.objectId = kAlbumObjectBase + idx * 1000 + ctx.pick(1000);
    plan.created = kFirstTime + ctx.pick(202435200); // up to mid-2013
    // The gap after created is capped at kLastTime - created, and pick(n) returns 0..n-1, so
    // modified stays before kLastTime.
    plan.modified = plan.created + ctx.pick(int(qMin<qint64>(63072000, kLastTime - plan.created)));
    const QStringList &names = textpools::albumNames();
    // The first names.size() albums take the pool's names in order; idx is 1-based, hence idx - 1.
    // Later albums take a random name, and one in three of them gets a number computed from
    // created appended to it.
    if (idx <= names.size()) {
        plan.name = names.at(idx - 1);
    } else {
        plan.name = names.at(ctx.pick(int(names.size())));
        if (ctx.pick(3) == 0)
            plan.name += QStringLiteral(" %1").arg(1970 + plan.created / 31556952);
    }
    plan.photos = photos;
    return plan;
}

// Writes the public album row, then the matching scratch row. The counts in ctx.facts grow only
// after both inserts succeed. On failure, ctx.error holds the database message.
bool insertAlbum(Context &ctx, RowInserter &albums, QSqlQuery &gen, const AlbumPlan &plan)
{
    // insertPhotos numbers photos as idx * kPhotoSeqFactor + s.i, so s.i = 1 is this value. The
    // cover therefore names the album's first photo: idx 3 gives pid owner_300001.
    const qint64 firstPhoto = plan.idx * kPhotoSeqFactor + 1;
    const QStringList &captions = textpools::captions();
    const QStringList &cities = textpools::cities();
    // Indexed by idx % 4, so consecutive albums cycle through the four values in order.
    static const char *const visibility[] = {"everyone", "friends", "friends-of-friends", "custom"};
    // Values are keyed by column name. Every fifth idx gets an empty description. Every fourth idx
    // gets a location: the part of a city entry before its first '|'. An album without photos gets
    // cover_pid "0" and cover_object_id 0.
    const bool ok = albums.insert({
        {QStringLiteral("aid"), QStringLiteral("%1_%2").arg(plan.owner).arg(kAidBase + plan.idx)},
        {QStringLiteral("object_id"), plan.objectId},
        {QStringLiteral("owner"), plan.owner},
        {QStringLiteral("cover_pid"),
         plan.photos > 0 ? QStringLiteral("%1_%2").arg(plan.owner).arg(firstPhoto) : QStringLiteral("0")},
        {QStringLiteral("cover_object_id"), plan.photos > 0 ? kPhotoObjectBase + firstPhoto : 0},
        {QStringLiteral("name"), plan.name},
        {QStringLiteral("created"), plan.created},
        {QStringLiteral("modified"), plan.modified},
        {QStringLiteral("description"), plan.idx % 5 == 0
                                            ? QString(QLatin1String(""))
                                            : captions.at(plan.idx % captions.size()) + QString(QLatin1String(""))},
        {QStringLiteral("location"), plan.idx % 4 == 0
                                         ? cities.at(plan.idx % cities.size()).section(QLatin1Char('|'), 0, 0)
                                         : QString(QLatin1String(""))},
        {QStringLiteral("size"), plan.photos},
        {QStringLiteral("link"), QStringLiteral("%1/album.php?fbid=%2&id=%3&aid=%4")
                                     .arg(ctx.base)
                                     .arg(plan.objectId)
                                     .arg(plan.owner)
                                     .arg(kAidBase + plan.idx)},
        {QStringLiteral("visible"), QString::fromLatin1(visibility[plan.idx % 4])},
        {QStringLiteral("photo_count"), plan.photos},
        {QStringLiteral("type"), albumType(plan.name)},
    });
    if (!ok)
        return false;
    // The order must match gen_album's columns: idx, aid, owner, object_id, created, photo_count.
    // The aid uses the same formula as the album row, so the photos land in this album.
    gen.bindValue(0, plan.idx);
    gen.bindValue(1, QStringLiteral("%1_%2").arg(plan.owner).arg(kAidBase + plan.idx));
    gen.bindValue(2, plan.owner);
    gen.bindValue(3, plan.objectId);
    gen.bindValue(4, plan.created);
    gen.bindValue(5, plan.photos);
    if (!gen.exec()) {
        ctx.error = gen.lastError().text();
        return false;
    }
    ++ctx.facts->albums;
    ctx.facts->photos += plan.photos;
    return true;
}

// Every photo row in one statement: SQLite fills hundreds of thousands of rows far faster than
// one bound INSERT per row would. The addresses are not stored: the photo view makes them.
bool insertPhotos(Context &ctx, int maxPhotos)
{
    // Fills gen_seq with 1..maxPhotos using a recursive CTE. qMax keeps at least one row when
    // maxPhotos is 0 or negative.
    QSqlQuery seq(ctx.db);
    if (!seq.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO temp.gen_seq SELECT i FROM n")
                      .arg(qMax(1, maxPhotos)))) {
        ctx.error = seq.lastError().text();
        return false;
    }
    QSqlQuery photos(ctx.db);
    // Each gen_album row joins the sequence rows up to its photo_count, giving exactly that many
    // photos, and s.i becomes the position. The size row is chosen by (idx*7 + i*3) % 4 and the
    // caption by (idx*7 + i*13) % caption count. For i = 2, created is the album's created +
    // 1*(3600 + 2*600) = +4800, and modified adds a further 2 * 86400.
    const bool prepared = photos.prepare(QStringLiteral(
        "INSERT INTO photo_rows (pid, aid, owner, object_id, album_object_id, album_index, src_small_width, "
        "src_small_height, src_width, src_height, src_big_width, src_big_height, caption, created, modified, "
        "position) "
        "SELECT g.owner || '_' || (g.idx * :factor + s.i), g.aid, g.owner, :photobase + g.idx * :factor + s.i, "
        "g.object_id, g.idx, d.sw, d.sh, d.mw, d.mh, d.bw, d.bh, c.text, "
        "g.created + (s.i - 1) * (3600 + (s.i % 7) * 600), "
        "g.created + (s.i - 1) * (3600 + (s.i % 7) * 600) + (s.i % 3) * 86400, s.i "
        // Album by album, photo by photo: the plan walks both keys in order, no sort needed.
        "FROM temp.gen_album g JOIN temp.gen_seq s ON s.i <= g.photo_count "
        "JOIN temp.gen_dims d ON d.v = (g.idx * 7 + s.i * 3) % 4 "
        "JOIN temp.gen_caption c ON c.id = (g.idx * 7 + s.i * 13) % :captions"));
    if (!prepared) {
        ctx.error = photos.lastError().text();
        return false;
    }
    // This modulus must equal the number of gen_caption rows. prepareScratch filled that table
    // from the same pool, with ids 0..size-1.
    photos.bindValue(QStringLiteral(":captions"), int(textpools::captions().size()));
    photos.bindValue(QStringLiteral(":factor"), kPhotoSeqFactor);
    photos.bindValue(QStringLiteral(":photobase"), kPhotoObjectBase);
    if (!photos.exec()) {
        ctx.error = photos.lastError().text();
        return false;
    }
    return true;
}

// Sets up the scratch tables that the bulk photo insert joins. gen_dims holds exactly four rows
// keyed 0..3, matching the % 4 in that join.
bool prepareScratch(Context &ctx, QSqlQuery *gen)
{
    bool ok = ctx.exec(QStringLiteral("CREATE TEMP TABLE gen_album (idx INTEGER PRIMARY KEY, aid TEXT, "
                                      "owner INTEGER, object_id INTEGER, created INTEGER, photo_count INTEGER)"))
              && ctx.exec(QStringLiteral("CREATE TEMP TABLE gen_caption (id INTEGER PRIMARY KEY, text TEXT)"))
              && ctx.exec(QStringLiteral("CREATE TEMP TABLE gen_seq (i INTEGER PRIMARY KEY)"))
              && ctx.exec(QStringLiteral("CREATE TEMP TABLE gen_dims (v INTEGER PRIMARY KEY, bw, bh, mw, mh, sw, sh)"))
              // big (up to 960), thumbnail (up to 130) and small (up to 75) sizes of four shapes
              && ctx.exec(QStringLiteral("INSERT INTO temp.gen_dims VALUES (0, 960, 720, 130, 97, 75, 56), "
                                         "(1, 720, 960, 97, 130, 56, 75), (2, 960, 640, 130, 86, 75, 50), "
                                         "(3, 800, 800, 130, 130, 75, 75)"));
    if (!ok)
        return false;
    QSqlQuery caption(ctx.db);
    caption.prepare(QStringLiteral("INSERT INTO temp.gen_caption (id, text) VALUES (?, ?)"));
    const QStringList &captions = textpools::captions();
    for (int i = 0; i < captions.size(); ++i) {
        caption.bindValue(0, i);
        // Caption ids start at 0, so any value of the modulus in insertPhotos finds a row.
        caption.bindValue(1, captions.at(i) + QString(QLatin1String(""))); // empty, never NULL
        if (!caption.exec()) {
            ctx.error = caption.lastError().text();
            return false;
        }
    }
    // Six placeholders in gen_album's column order. The caller keeps this prepared query and
    // rebinds it for every album.
    if (!gen->prepare(QStringLiteral("INSERT INTO temp.gen_album VALUES (?, ?, ?, ?, ?, ?)"))) {
        ctx.error = gen->lastError().text();
        return false;
    }
    return true;
}

} // namespace

// Photo rows are stored without addresses; the view builds them with SQLite's printf. In base, '%'
// is doubled so printf copies it literally, and a quote is doubled so it stays inside the SQL
// string literal.
bool createPhotoTable(Context &ctx)
{
    QString base = ctx.base;
    base.replace(QLatin1Char('%'), QStringLiteral("%%")).replace(QLatin1Char('\''), QStringLiteral("''"));
    // %1 is base and %2 the size letter; printf fills album_index, object_id and owner. The order
    // is the same as in fileaddress::photo.
    const QString file =
        QStringLiteral("printf('%1/hphotos-ak-snc6/%d_%d_%d_%s.jpg', album_index, object_id, owner, '%2')");
    // The letters t, s and n give src_small, src and src_big. coalesce lets a non-NULL
    // src_big_override replace the built src_big.
    return ctx.exec(QStringLiteral(
               "CREATE TABLE photo_rows (pid TEXT, aid TEXT, owner INTEGER, object_id INTEGER, "
               "album_object_id INTEGER, album_index INTEGER, src_small_width INTEGER, src_small_height INTEGER, "
               "src_width INTEGER, src_height INTEGER, src_big_width INTEGER, src_big_height INTEGER, "
               "caption TEXT, created INTEGER, modified INTEGER, position INTEGER, src_big_override TEXT)"))
           && ctx.exec(QStringLiteral(
                           "CREATE VIEW photo AS SELECT pid, aid, owner, object_id, album_object_id, %1 AS src_small, "
                           "src_small_width, src_small_height, %2 AS src, src_width, src_height, "
                           "coalesce(src_big_override, %3) AS src_big, src_big_width, src_big_height, "
                           "printf('%4/photo.php?fbid=%d&set=a.%d.%d.%d&type=1', object_id, album_object_id, "
                           "album_index, owner) AS link, "
                           "caption, created, modified, position FROM photo_rows")
                           .arg(file.arg(base, QStringLiteral("t")), file.arg(base, QStringLiteral("s")),
                                file.arg(base, QStringLiteral("n")), base));
}

// Order matters. The scratch tables come first. Albums of the connected owners follow, then three
// for kMeUid, two per stranger, and the optional extra albums. Photos are generated next, then the
// hostile content, and the temp tables are dropped last.
bool buildAlbums(Context &ctx)
{
    const DataSetConfig &config = ctx.config;
    QSqlQuery gen(ctx.db);
    if (!prepareScratch(ctx, &gen))
        return false;
    RowInserter albums(ctx, QStringLiteral("album"));

    // Share the albums among the connected owners; about one owner in eleven has none.
    QList<int> eligible;
    // Owners at positions with k % 11 == 5 get no albums. With 30 connected owners, those are
    // positions 5, 16 and 27.
    for (int k = 0; k < ctx.connected.size(); ++k) {
        if (k % 11 != 5)
            eligible << k;
    }
    if (eligible.isEmpty() && !ctx.connected.isEmpty())
        eligible << 0;
    QList<int> counts(ctx.connected.size(), 0);
    // Each of config.albums albums goes to a random eligible owner. counts is indexed like
    // ctx.connected.
    for (int a = 0; a < config.albums && !eligible.isEmpty(); ++a)
        ++counts[eligible.at(ctx.pick(int(eligible.size())))];
    QSet<qint64> big;
    // Spreads the big albums evenly over the album indexes. For example, 150 albums with one big
    // album gives idx 75, and 10000 albums with 10 gives 909, 1818 and so on. qMax keeps every
    // index at least 1.
    for (int k = 1; k <= config.bigAlbums; ++k)
        big.insert(qMax<qint64>(1, qint64(k) * config.albums / (config.bigAlbums + 1)));

    qint64 idx = 0;
    qint64 newest = 0;
    // Starts at 6, the photo count of the hostile album. It then grows to the largest count so
    // gen_seq covers every album.
    int maxPhotos = 6;
    qint64 runModified = 0;
    const auto add = [&](qint64 owner, int photos) {
        // idx is incremented first, so the first album is 1.
        AlbumPlan plan = planAlbum(ctx, ++idx, owner, photos);
        if (config.tiedModified > 0) {
            // The first album of each run sets the shared time and the rest of the run copy it.
            // With tiedModified 3, albums 1 to 3 share album 1's modified and album 4 starts a new
            // run. created is clamped so it never exceeds modified.
            if ((idx - 1) % config.tiedModified == 0)
                runModified = plan.modified;
            plan.modified = runModified;
            plan.created = qMin(plan.created, runModified);
        }
        newest = qMax(newest, plan.modified);
        maxPhotos = qMax(maxPhotos, plan.photos);
        return insertAlbum(ctx, albums, gen, plan);
    };
    // Returns 1 + the smaller of two picks, which leans toward small counts in 1..maxPhotos. Big
    // indexes get bigAlbumPhotos, and indexes 3 and 7 plus about one album in sixty get none.
    const auto ordinaryPhotos = [&](qint64 index) {
        if (big.contains(index))
            return config.bigAlbumPhotos;
        if (index == 3 || index == 7 || ctx.pick(60) == 0)
            return 0; // albums without photos
        return 1 + qMin(ctx.pick(config.maxPhotos), ctx.pick(config.maxPhotos));
    };
    for (int k = 0; k < ctx.connected.size(); ++k) {
        for (int n = 0; n < counts.at(k); ++n) {
            // idx + 1 is the index add is about to assign, so ordinaryPhotos sees the album's own
            // index. Its picks happen before planAlbum's.
            if (!add(ctx.connected.at(k).id, ordinaryPhotos(idx + 1)))
                return false;
        }
    }
    for (int n = 0; n < 3; ++n) {
        if (!add(kMeUid, 1 + ctx.pick(12)))
            return false;
    }
    for (const qint64 stranger : std::as_const(ctx.strangers)) {
        for (int n = 0; n < 2; ++n) {
            if (!add(stranger, 1 + ctx.pick(12)))
                return false;
        }
    }

    // Hostile albums belong to the first connected owner and are the newest of all.
    const qint64 hostileOwner = ctx.connected.isEmpty() ? kMeUid : ctx.connected.first().id;
    // Keeps planAlbum's created but sets modified above every album so far: +2000 for the hostile
    // album and +1000 for the long-name album. tiedModified does not apply here.
    const auto addNewest = [&](const QString &name, int photos, qint64 offset) {
        AlbumPlan plan = planAlbum(ctx, ++idx, hostileOwner, photos);
        plan.name = name;
        plan.modified = newest + offset;
        return insertAlbum(ctx, albums, gen, plan);
    };
    qint64 hostileIdx = 0;
    qint64 longIdx = 0;
    if (config.hasHostileAlbum()) {
        if (!addNewest(QStringLiteral("Odd photo addresses"), 6, 2000))
            return false;
        // Recorded so applyHostile can find the album; 0 means it was not made.
        hostileIdx = idx;
    }
    if (config.longAlbumName > 0) {
        if (!addNewest(QStringLiteral("Long name"), 3, 1000))
            return false;
        longIdx = idx;
    }
    // applyHostile runs after insertPhotos because it changes photos that must already exist. Any
    // failure stops the chain, with ctx.error set.
    return insertPhotos(ctx, maxPhotos) && applyHostile(ctx, hostileIdx, longIdx)
           && ctx.exec(QStringLiteral("DROP TABLE temp.gen_album"))
           && ctx.exec(QStringLiteral("DROP TABLE temp.gen_caption"))
           && ctx.exec(QStringLiteral("DROP TABLE temp.gen_seq"))
           && ctx.exec(QStringLiteral("DROP TABLE temp.gen_dims"));
}

} // namespace builder
