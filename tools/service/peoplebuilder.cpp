// People, pages and the connections between them.

#include "builderparts.h"

#include "fqlxml.h"
#include "textpools.h"

#include <QSqlError>

namespace builder {

namespace {

// Builds one XML child element for a column value. An empty value gives the self-closing form, so
// element("state", "") yields <state/>. Any other value goes through fqlxml::escape before it is
// wrapped.
QByteArray element(const char *name, const QString &value)
{
    if (value.isEmpty())
        return QByteArray("<") + name + "/>";
    return QByteArray("<") + name + ">" + fqlxml::escape(value) + "</" + name + ">";
}

// Turns a pool line of up to four '|'-separated fields (city, state, country, zip) into location
// children. Missing fields come back empty from value() and so become self-closing. The name child
// joins the first and third fields, so "A|B|C" gives name "A, C" and an empty <zip/>.
QByteArray location(const QString &cityLine, qint64 id)
{
    const QStringList parts = cityLine.split(QLatin1Char('|'));
    return element("city", parts.value(0)) + element("state", parts.value(1)) + element("country", parts.value(2))
           + element("zip", parts.value(3)) + element("id", QString::number(id))
           + element("name", parts.value(0) + QStringLiteral(", ") + parts.value(2));
}

// The signed-in user: every profile column filled, the nested ones included.
bool insertMe(Context &ctx, RowInserter &users)
{
    // These profile fields are written into the shared facts before the row is inserted, and they
    // are not reset if the insert fails. They must stay the same as the values in the row below.
    SampleUser &me = ctx.facts->me;
    me.uid = kMeUid;
    me.firstName = QStringLiteral("Ada");
    me.lastName = QStringLiteral("Example");
    me.name = QStringLiteral("Ada Example");
    me.gender = QStringLiteral("female");
    me.picSquare = fileaddress::profile(ctx.base, me.uid, 'q');
    ctx.facts->labels.insert(me.uid, QStringLiteral("Me"));

    // cities.at(1) and cities.at(0) are used below, so the pool needs at least two lines.
    const QStringList &cities = textpools::cities();
    // The nested columns are stored as ready-made XML fragments (QByteArray), not as plain text.
    // Only their leaf values go through element's escaping.
    const QByteArray affiliation = "<affiliation>" + element("nid", QStringLiteral("50453093"))
                                   + element("name", QStringLiteral("Developers"))
                                   + element("type", QStringLiteral("work")) + element("status", QString())
                                   + element("year", QString()) + "</affiliation>";
    const QByteArray education = "<education_info>" + element("name", QStringLiteral("Université Lumière Lyon 2"))
                                 + element("year", QStringLiteral("2007")) + "<concentrations list=\"true\">"
                                 + element("concentration", QStringLiteral("Computer Science")) + "</concentrations>"
                                 + element("degree", QStringLiteral("MSc")) + "</education_info>";
    const QByteArray work = "<work_info><location>" + element("city", QStringLiteral("Berlin"))
                            + element("state", QString()) + element("country", QStringLiteral("Germany"))
                            + "</location>" + element("company_name", QStringLiteral("Example & Sons"))
                            + element("position", QStringLiteral("Engineer")) + element("description", QString())
                            + element("start_date", QStringLiteral("2008-09")) + element("end_date", QString())
                            + "</work_info>";
    const QByteArray hsInfo = element("hs1_name", QStringLiteral("Lycée Ampère")) + element("hs2_name", QString())
                              + element("grad_year", QStringLiteral("2002"))
                              + element("hs1_id", QStringLiteral("112233")) + element("hs2_id", QStringLiteral("0"));
    // The message holds '<', '>' and '&', which element passes through fqlxml::escape before
    // storing.
    const QByteArray status = element("message", QStringLiteral("Sorting my photos <again> & again"))
                              + element("time", QStringLiteral("1300000000"))
                              + element("status_id", QStringLiteral("10150123"));
    // The columns tv and family differ on purpose: tv gets a default-constructed (null) QString,
    // while family gets an empty but non-null one.
    return users.insert({
        {QStringLiteral("uid"), me.uid},
        {QStringLiteral("name"), me.name},
        {QStringLiteral("first_name"), me.firstName},
        {QStringLiteral("last_name"), me.lastName},
        {QStringLiteral("username"), QStringLiteral("ada.example")},
        {QStringLiteral("pic_square"), me.picSquare},
        {QStringLiteral("pic_small"), fileaddress::profile(ctx.base, me.uid, 't')},
        {QStringLiteral("pic"), fileaddress::profile(ctx.base, me.uid, 's')},
        {QStringLiteral("pic_big"), fileaddress::profile(ctx.base, me.uid, 'n')},
        {QStringLiteral("profile_url"), ctx.base + QStringLiteral("/profile.php?id=%1").arg(me.uid)},
        {QStringLiteral("is_app_user"), 1},
        {QStringLiteral("affiliations"), affiliation},
        {QStringLiteral("timezone"), 1},
        {QStringLiteral("birthday_date"), QStringLiteral("03/14/1985")},
        {QStringLiteral("sex"), me.gender},
        {QStringLiteral("relationship_status"), QStringLiteral("Single")},
        {QStringLiteral("hometown_location"), location(cities.at(1), 108100019211318LL)},
        {QStringLiteral("current_location"), location(cities.at(0), 111175118906315LL)},
        {QStringLiteral("activities"), QStringLiteral("Photography, cycling")},
        {QStringLiteral("interests"), QStringLiteral("Old cameras & darkrooms")},
        {QStringLiteral("music"), QStringLiteral("Jazz, \"Kind of Blue\"")},
        {QStringLiteral("tv"), QString()},
        {QStringLiteral("movies"), QStringLiteral("Amélie")},
        {QStringLiteral("books"), QStringLiteral("Ways of Seeing")},
        {QStringLiteral("quotes"), QStringLiteral("\"Light makes photography.\"\r\n— someone")},
        {QStringLiteral("about_me"), QStringLiteral("I take pictures.\nLots of them.")},
        {QStringLiteral("hs_info"), hsInfo},
        {QStringLiteral("education_history"), education},
        {QStringLiteral("work_history"), work},
        {QStringLiteral("family"), QString(QLatin1String(""))},
        {QStringLiteral("website"), QStringLiteral("http://ada.example.org/")},
        {QStringLiteral("email"), QStringLiteral("ada@example.org")},
        {QStringLiteral("locale"), QStringLiteral("en_US")},
        {QStringLiteral("status"), status},
    });
}

// Friends and strangers: a few profile columns, the rest hidden from the viewer (NULL, sent as nil).
bool insertPerson(Context &ctx, RowInserter &users, qint64 uid, const QString &first, const QString &last,
                  bool blankPicture, bool appUser)
{
    const QString name = first + QLatin1Char(' ') + last;
    // With blankPicture, every picture column gets an empty, non-null string instead of an address
    // built from the uid and the size letter (q square, t small, s normal, n big).
    const auto pic = [&](char letter) {
        return blankPicture ? QString(QLatin1String("")) : fileaddress::profile(ctx.base, uid, letter);
    };
    const QStringList &cities = textpools::cities();
    // Sex comes from ctx.pick(2), where a non-zero result gives male. A current location is set
    // only when ctx.pick(3) returns 0. It uses a city drawn from the pool and the id 100000000 +
    // uid % 1000, so uid 100002001000003 gives 100000003.
    return users.insert({
        {QStringLiteral("uid"), uid},
        {QStringLiteral("name"), name},
        {QStringLiteral("first_name"), first},
        {QStringLiteral("last_name"), last},
        {QStringLiteral("username"), QVariant()},
        {QStringLiteral("pic_square"), pic('q')},
        {QStringLiteral("pic_small"), pic('t')},
        {QStringLiteral("pic"), pic('s')},
        {QStringLiteral("pic_big"), pic('n')},
        {QStringLiteral("profile_url"), ctx.base + QStringLiteral("/profile.php?id=%1").arg(uid)},
        {QStringLiteral("is_app_user"), appUser ? 1 : 0},
        {QStringLiteral("affiliations"), QString(QLatin1String(""))},
        {QStringLiteral("sex"), ctx.pick(2) ? QStringLiteral("male") : QStringLiteral("female")},
        {QStringLiteral("current_location"),
         ctx.pick(3) == 0 ? QVariant(location(cities.at(ctx.pick(int(cities.size()))), 100000000 + uid % 1000))
                          : QVariant()},
        {QStringLiteral("quotes"), QString(QLatin1String(""))},
        {QStringLiteral("locale"), QStringLiteral("en_US")},
    });
}

// Runs the statement prepared in buildPeople, whose four placeholders take source, target, target
// type and the following flag, in that order. The same query is rebound for every row. On failure
// the driver's error text goes to ctx.error and false is returned, which callers pass straight up.
bool insertConnection(Context &ctx, QSqlQuery &query, qint64 source, qint64 target, const char *type, int following)
{
    query.bindValue(0, source);
    query.bindValue(1, target);
    query.bindValue(2, QString::fromLatin1(type));
    query.bindValue(3, following);
    if (query.exec())
        return true;
    ctx.error = query.lastError().text();
    return false;
}

} // namespace

// Fills the user, page and connection tables in a fixed order: the signed-in user, then friends,
// then pages, then strangers. Each step returns false at its first failed insert, with nothing
// undone. Strangers need ctx.connected to already hold the friends and pages, because its first
// entry decides who links to them.
bool buildPeople(Context &ctx)
{
    RowInserter users(ctx, QStringLiteral("user"));
    RowInserter pages(ctx, QStringLiteral("page"));
    QSqlQuery connections(ctx.db);
    // The insert is prepared once, before any row is written, so a bad statement stops the build
    // before the user table is touched.
    if (!connections.prepare(QStringLiteral(
            "INSERT INTO connection (source_id, target_id, target_type, is_following) VALUES (?,?,?,?)"))) {
        ctx.error = connections.lastError().text();
        return false;
    }
    if (!insertMe(ctx, users))
        return false;
    const qint64 me = kMeUid;

    const QStringList &edge = textpools::edgePeople();
    const QStringList &firsts = textpools::firstNames();
    const QStringList &lasts = textpools::lastNames();
    // Ids depend on i. For i = 0 the id is 500000000 plus pick(9000), a 9-digit id. For i = 1 it
    // is 100002000000000 + 1000003 plus pick(1000000). Each branch steps by more than its random
    // offset, so ids stay distinct as long as pick(n) stays below n.
    for (int i = 0; i < ctx.config.friends; ++i) {
        // Old accounts have short ids, newer ones 15 digits.
        const qint64 uid = i % 3 == 0 ? 500000000LL + qint64(i) * 9973 + ctx.pick(9000)
                                      : 100002000000000LL + qint64(i) * 1000003 + ctx.pick(1000000);
        QString first, last;
        // The first friends take their names from the edge pool in "first|last" form. section
        // splits at the first '|' only, so "A|B|C" gives first "A" and last "B|C". Friends past
        // the pool get a random first and last name.
        if (i < edge.size()) {
            first = edge.at(i).section(QLatin1Char('|'), 0, 0);
            last = edge.at(i).section(QLatin1Char('|'), 1);
        } else {
            first = firsts.at(ctx.pick(int(firsts.size())));
            last = lasts.at(ctx.pick(int(lasts.size())));
        }
        // Every ninth friend starting at i = 4 (4, 13, 22, ...) gets blank pictures. Every fourth
        // friend starting at i = 0 is an app user.
        if (!insertPerson(ctx, users, uid, first, last, i % 9 == 4, i % 4 == 0))
            return false;
        ctx.facts->labels.insert(uid, QStringLiteral("F%1").arg(i + 1));
        // false marks the entry as a person rather than a page; the strangers loop reads this
        // flag.
        ctx.connected.append({uid, false});
        // The last friend is a connection the user no longer follows.
        const int following = (i == ctx.config.friends - 1 && i > 0) ? 0 : 1;
        if (!insertConnection(ctx, connections, me, uid, "user", following))
            return false;
        // Only the first friend also gets a connection back to the signed-in user.
        if (i == 0 && !insertConnection(ctx, connections, uid, me, "user", 1))
            return false;
    }
    // One row per friend plus the signed-in user; strangers are added at the end.
    ctx.facts->users = ctx.config.friends + 1;

    const QStringList &edgePages = textpools::edgePages();
    const QStringList &words = textpools::pageWords();
    static const char *const types[] = {"LOCAL BUSINESS", "MUSICIAN/BAND", "COMMUNITY", "COMPANY", "PUBLIC FIGURE"};
    for (int i = 0; i < ctx.config.pages; ++i) {
        // Page ids step by 7919 with an offset from pick(7000). For example, i = 2 lands between
        // 100000015838 and 100000022837.
        const qint64 id = 100000000000LL + qint64(i) * 7919 + ctx.pick(7000);
        // Pages past the edge pool get a two-word name drawn from the word pool; the two words may
        // be the same.
        const QString name = i < edgePages.size() ? edgePages.at(i)
                                                  : words.at(ctx.pick(int(words.size()))) + QLatin1Char(' ')
                                                        + words.at(ctx.pick(int(words.size())));
        // Odd-indexed pages get a username (page1, page3, ...). The type cycles through the five
        // kinds by i % 5. Only pages whose index is divisible by three get a website; the rest get
        // an empty string.
        const bool ok = pages.insert({
            {QStringLiteral("page_id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("username"), i % 2 ? QVariant(QStringLiteral("page%1").arg(i)) : QVariant()},
            {QStringLiteral("pic_square"), fileaddress::profile(ctx.base, id, 'q')},
            {QStringLiteral("pic_small"), fileaddress::profile(ctx.base, id, 't')},
            {QStringLiteral("pic"), fileaddress::profile(ctx.base, id, 's')},
            {QStringLiteral("pic_big"), fileaddress::profile(ctx.base, id, 'n')},
            {QStringLiteral("page_url"), ctx.base + QStringLiteral("/profile.php?id=%1").arg(id)},
            {QStringLiteral("fan_count"), ctx.pick(250000)},
            {QStringLiteral("type"), QString::fromLatin1(types[i % 5])},
            {QStringLiteral("website"),
             i % 3 ? QString(QLatin1String("")) : QStringLiteral("http://page%1.example.com/").arg(i)},
        });
        if (!ok)
            return false;
        ctx.facts->labels.insert(id, QStringLiteral("P%1").arg(i + 1));
        // true marks a page, so a page is never the entry that strangers are linked from.
        ctx.connected.append({id, true});
        if (!insertConnection(ctx, connections, me, id, "page", 1))
            return false;
    }
    ctx.facts->pages = ctx.config.pages;

    // Friends of friends: they have albums, but the user is not connected to them.
    const int strangers = qMax(3, ctx.config.friends / 100);
    // At least three strangers are made. With 1000 friends there are ten; with 250 friends there
    // are still three.
    for (int i = 0; i < strangers; ++i) {
        // Stranger ids start at 100090000000000 and use the same 1000003 step and random offset as
        // the long friend ids.
        const qint64 uid = 100090000000000LL + qint64(i) * 1000003 + ctx.pick(1000000);
        if (!insertPerson(ctx, users, uid, firsts.at(ctx.pick(int(firsts.size()))),
                          lasts.at(ctx.pick(int(lasts.size()))), false, false))
            return false;
        ctx.facts->labels.insert(uid, QStringLiteral("S%1").arg(i + 1));
        ctx.strangers.append(uid);
        // Strangers are linked only from the first connected entry, and only when that entry is a
        // person, which is friend 0. With no friends, the first entry is a page or absent, and the
        // strangers stay unlinked.
        if (!ctx.connected.isEmpty() && !ctx.connected.first().isPage
            && !insertConnection(ctx, connections, ctx.connected.first().id, uid, "user", 1))
            return false;
    }
    // The strangers are added to the user count last, after the friends and the signed-in user.
    ctx.facts->users += strangers;
    return true;
}

} // namespace builder
