/*
 * Holds the column lists of the five FQL tables in one static hash and answers lookups against it.
 * It tells whether a table exists, gives its columns in order and finds a column by name ignoring
 * case. It also builds the CREATE TABLE text from the same columns. The hash is built on first use
 * and lives until the program ends, so the references and pointers returned into it stay valid.
 * Column kinds decide both the SQL type in createStatement and how runFql writes a value.
 */
#include "fqlschema.h"

#include <QHash>

namespace fqlschema {
namespace {

using K = Kind;

const QHash<QString, QList<Column>> &schema()
{
    // Order within each list is the column order createStatement uses, and the first entry becomes
    // the primary key; Object and List columns keep their XML as text.
    static const QHash<QString, QList<Column>> tables = {
        {QStringLiteral("user"),
         {{QStringLiteral("uid"), K::Number},
          {QStringLiteral("name"), K::Text},
          {QStringLiteral("first_name"), K::Text},
          {QStringLiteral("last_name"), K::Text},
          {QStringLiteral("username"), K::Text},
          {QStringLiteral("pic_square"), K::Text},
          {QStringLiteral("pic_small"), K::Text},
          {QStringLiteral("pic"), K::Text},
          {QStringLiteral("pic_big"), K::Text},
          {QStringLiteral("profile_url"), K::Text},
          {QStringLiteral("is_app_user"), K::Number},
          {QStringLiteral("affiliations"), K::List},
          {QStringLiteral("timezone"), K::Number},
          {QStringLiteral("birthday_date"), K::Text},
          {QStringLiteral("sex"), K::Text},
          {QStringLiteral("relationship_status"), K::Text},
          {QStringLiteral("hometown_location"), K::Object},
          {QStringLiteral("current_location"), K::Object},
          {QStringLiteral("activities"), K::Text},
          {QStringLiteral("interests"), K::Text},
          {QStringLiteral("music"), K::Text},
          {QStringLiteral("tv"), K::Text},
          {QStringLiteral("movies"), K::Text},
          {QStringLiteral("books"), K::Text},
          {QStringLiteral("quotes"), K::Text},
          {QStringLiteral("about_me"), K::Text},
          {QStringLiteral("hs_info"), K::Object},
          {QStringLiteral("education_history"), K::List},
          {QStringLiteral("work_history"), K::List},
          {QStringLiteral("family"), K::List},
          {QStringLiteral("website"), K::Text},
          {QStringLiteral("email"), K::Text},
          {QStringLiteral("locale"), K::Text},
          {QStringLiteral("status"), K::Object}}},
        {QStringLiteral("page"),
         {{QStringLiteral("page_id"), K::Number},
          {QStringLiteral("name"), K::Text},
          {QStringLiteral("username"), K::Text},
          {QStringLiteral("pic_square"), K::Text},
          {QStringLiteral("pic_small"), K::Text},
          {QStringLiteral("pic"), K::Text},
          {QStringLiteral("pic_big"), K::Text},
          {QStringLiteral("page_url"), K::Text},
          {QStringLiteral("fan_count"), K::Number},
          {QStringLiteral("type"), K::Text},
          {QStringLiteral("website"), K::Text}}},
        {QStringLiteral("connection"),
         {{QStringLiteral("source_id"), K::Number},
          {QStringLiteral("target_id"), K::Number},
          {QStringLiteral("target_type"), K::Text},
          {QStringLiteral("is_following"), K::Number}}},
        {QStringLiteral("album"),
         {{QStringLiteral("aid"), K::Text},
          {QStringLiteral("object_id"), K::Number},
          {QStringLiteral("owner"), K::Number},
          {QStringLiteral("cover_pid"), K::Text},
          {QStringLiteral("cover_object_id"), K::Number},
          {QStringLiteral("name"), K::Text},
          {QStringLiteral("created"), K::Number},
          {QStringLiteral("modified"), K::Number},
          {QStringLiteral("description"), K::Text},
          {QStringLiteral("location"), K::Text},
          {QStringLiteral("size"), K::Number},
          {QStringLiteral("link"), K::Text},
          {QStringLiteral("visible"), K::Text},
          {QStringLiteral("photo_count"), K::Number},
          {QStringLiteral("type"), K::Text}}},
        {QStringLiteral("photo"),
         {{QStringLiteral("pid"), K::Text},
          {QStringLiteral("aid"), K::Text},
          {QStringLiteral("owner"), K::Number},
          {QStringLiteral("object_id"), K::Number},
          {QStringLiteral("album_object_id"), K::Number},
          {QStringLiteral("src_small"), K::Text},
          {QStringLiteral("src_small_width"), K::Number},
          {QStringLiteral("src_small_height"), K::Number},
          {QStringLiteral("src"), K::Text},
          {QStringLiteral("src_width"), K::Number},
          {QStringLiteral("src_height"), K::Number},
          {QStringLiteral("src_big"), K::Text},
          {QStringLiteral("src_big_width"), K::Number},
          {QStringLiteral("src_big_height"), K::Number},
          {QStringLiteral("link"), K::Text},
          {QStringLiteral("caption"), K::Text},
          {QStringLiteral("created"), K::Number},
          {QStringLiteral("modified"), K::Number},
          {QStringLiteral("position"), K::Number}}},
    };
    return tables;
}

} // namespace

QStringList tables()
{
    // A fixed order, which iterating the QHash would not give; it names the same five tables as
    // the hash.
    return {QStringLiteral("user"), QStringLiteral("page"), QStringLiteral("connection"), QStringLiteral("album"),
            QStringLiteral("photo")};
}

bool isTable(const QString &name)
{
    // The match is exact and case-sensitive; checkFql passes names taken from its lower-cased
    // copy.
    return schema().contains(name);
}

const QList<Column> &columns(const QString &table)
{
    // An unknown table gets a reference to this static empty list, so callers can loop over the
    // result without checking first.
    static const QList<Column> none;
    const auto it = schema().constFind(table);
    return it == schema().constEnd() ? none : *it;
}

const Column *findColumn(const QString &table, const QString &name)
{
    for (const Column &column : columns(table)) {
        // Case is ignored, so a result column spelled UID still finds uid; the pointer returned
        // refers into the static hash.
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

// Example: page gives CREATE TABLE "page" (page_id INTEGER PRIMARY KEY, name TEXT, username TEXT,
// ...), while connection starts with source_id INTEGER and has no key.
QString createStatement(const QString &table)
{
    QStringList defs;
    // Number columns become INTEGER; Text, Object and List columns all become TEXT.
    for (const Column &column : columns(table)) {
        // The first column is the key of every table but connection.
        QString def =
            column.name + (column.kind == Kind::Number ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        if (defs.isEmpty() && table != QLatin1String("connection"))
            def += QStringLiteral(" PRIMARY KEY");
        defs << def;
    }
    // "user" is a keyword in some dialects, not in SQLite; quoting keeps it plain either way.
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, defs.join(QStringLiteral(", ")));
}

} // namespace fqlschema
