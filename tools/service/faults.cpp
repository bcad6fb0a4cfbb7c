/*
 * Parses fault rules and decides which of them apply to each request. Rules come from form pairs
 * or from comma-separated text. Parsing fills in per-kind defaults after reading every pair.
 * kinds() is the single name table used for parsing, for listing names and for describe.
 * FaultPlan::take walks the rules in order for every request except /_control ones. It counts down
 * each rule's skip and count, removes rules that are spent, and returns the added-up delays plus
 * the first other rule that matched.
 */
#include "faults.h"

namespace {

// describe looks names up by kind in this table, so each FaultKind it meets needs an entry.
const QList<QPair<QString, FaultKind>> &kinds()
{
    static const QList<QPair<QString, FaultKind>> list = {
        {QStringLiteral("delay"), FaultKind::Delay},         {QStringLiteral("stall"), FaultKind::Stall},
        {QStringLiteral("trickle"), FaultKind::Trickle},     {QStringLiteral("500"), FaultKind::Http500},
        {QStringLiteral("empty"), FaultKind::Empty},         {QStringLiteral("truncate"), FaultKind::Truncate},
        {QStringLiteral("notxml"), FaultKind::NotXml},       {QStringLiteral("error"), FaultKind::ErrorResponse},
        {QStringLiteral("dropfield"), FaultKind::DropField}, {QStringLiteral("pad"), FaultKind::Pad},
        {QStringLiteral("close"), FaultKind::Close},         {QStringLiteral("status"), FaultKind::Status},
        {QStringLiteral("change"), FaultKind::Change},
    };
    return list;
}

// The whole value must parse as a qint64 inside the inclusive range [min, max]. The error names
// the key and the range.
bool readInt(const QString &key, const QString &value, qint64 min, qint64 max, qint64 *out, QString *error)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < min || number > max) {
        *error =
            QStringLiteral("fault %1 wants a number from %2 to %3, not \"%4\"").arg(key).arg(min).arg(max).arg(value);
        return false;
    }
    *out = number;
    return true;
}

} // namespace

QStringList FaultRule::kindNames()
{
    QStringList names;
    for (const auto &kind : kinds())
        names << kind.first;
    return names;
}

// A later pair for the same key overwrites an earlier one. Defaults are applied only after every
// pair has been read.
std::optional<FaultRule> FaultRule::fromPairs(const FormPairs &pairs, QString *error)
{
    FaultRule rule;
    bool haveKind = false;
    bool haveStatus = false;
    for (const auto &[key, value] : pairs) {
        qint64 number = 0;
        if (key == QLatin1String("kind")) {
            const auto it =
                std::find_if(kinds().begin(), kinds().end(), [&value](const auto &k) { return k.first == value; });
            if (it == kinds().end()) {
                *error = QStringLiteral("unknown fault \"%1\" (known: %2)")
                             .arg(value, kindNames().join(QStringLiteral(", ")));
                return std::nullopt;
            }
            rule.kind = it->second;
            haveKind = true;
        } else if (key == QLatin1String("path")) {
            rule.path = value;
        } else if (key == QLatin1String("contains")) {
            rule.contains = value;
        } else if (key == QLatin1String("skip")) {
            if (!readInt(key, value, 0, 1000000000, &number, error))
                return std::nullopt;
            rule.skip = int(number);
        } else if (key == QLatin1String("field")) {
            rule.field = value;
        } else if (key == QLatin1String("count")) {
            if (!readInt(key, value, 1, 1000000000, &number, error))
                return std::nullopt;
            // The count becomes remaining, which take counts down to 0, when the rule is removed.
            rule.remaining = int(number);
        } else if (key == QLatin1String("ms")) {
            if (!readInt(key, value, 0, 3600000, &number, error))
                return std::nullopt;
            rule.ms = int(number);
        } else if (key == QLatin1String("code")) {
            if (!readInt(key, value, 1, 100000, &number, error))
                return std::nullopt;
            rule.code = int(number);
        } else if (key == QLatin1String("status")) {
            if (!readInt(key, value, 100, 599, &number, error))
                return std::nullopt;
            rule.status = int(number);
            haveStatus = true;
        } else if (key == QLatin1String("retry")) {
            if (!readInt(key, value, 0, 86400, &number, error))
                return std::nullopt;
            rule.retryAfter = int(number);
        } else if (key == QLatin1String("bytes")) {
            if (!readInt(key, value, 0, qint64(1) << 32, &number, error))
                return std::nullopt;
            rule.bytes = number;
        } else {
            *error = QStringLiteral("unknown fault setting \"%1\"").arg(key);
            return std::nullopt;
        }
    }
    if (!haveKind) {
        *error = QStringLiteral("a fault needs kind=... (one of %1)").arg(kindNames().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    if (rule.kind == FaultKind::DropField && rule.field.isEmpty()) {
        *error = QStringLiteral("dropfield needs field=...");
        return std::nullopt;
    }
    // An explicit ms=0 also falls back to the default: 1000 for delay, 200 for trickle.
    if (rule.ms == 0 && rule.kind == FaultKind::Delay)
        rule.ms = 1000;
    if (rule.ms == 0 && rule.kind == FaultKind::Trickle)
        rule.ms = 200;
    if (rule.kind == FaultKind::Status && !haveStatus)
        rule.status = 503;
    // readInt rejects negative bytes, so the pad default applies only when no bytes= value was
    // given.
    if (rule.bytes < 0 && rule.kind == FaultKind::Pad)
        rule.bytes = 50 * 1024 * 1024;
    return rule;
}

std::optional<FaultRule> FaultRule::fromText(const QString &config, QString *error)
{
    // The first part is the kind and the rest must be key=value. For example,
    // "delay,ms=300,path=/me" gives delay with ms 300 on /me. A value cannot contain a comma.
    const QStringList parts = config.split(QLatin1Char(','));
    FormPairs pairs = {{QStringLiteral("kind"), parts.value(0).trimmed()}};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts.at(i);
        if (!part.contains(QLatin1Char('='))) {
            *error = QStringLiteral("fault setting \"%1\" is not key=value").arg(part);
            return std::nullopt;
        }
        // Splits at the first '=', so values may contain '='. The key is trimmed and the value is
        // kept as is.
        pairs.append({part.section(QLatin1Char('='), 0, 0).trimmed(), part.section(QLatin1Char('='), 1)});
    }
    return fromPairs(pairs, error);
}

// Prints the kind name, then only the settings that are set or that matter for that kind, always
// in the same order.
QString FaultRule::describe() const
{
    const auto it = std::find_if(kinds().begin(), kinds().end(), [this](const auto &k) { return k.second == kind; });
    QString text = it->first;
    if (!path.isEmpty())
        text += QStringLiteral(" path=") + path;
    if (!contains.isEmpty())
        text += QStringLiteral(" contains=") + contains;
    if (skip > 0)
        text += QStringLiteral(" skip=%1").arg(skip);
    if (remaining >= 0)
        text += QStringLiteral(" count=%1").arg(remaining);
    if (kind == FaultKind::Delay || kind == FaultKind::Trickle)
        text += QStringLiteral(" ms=%1").arg(ms);
    if (kind == FaultKind::ErrorResponse)
        text += QStringLiteral(" code=%1 status=%2").arg(code).arg(status);
    if (kind == FaultKind::Status)
        text += QStringLiteral(" status=%1").arg(status);
    if (retryAfter >= 0)
        text += QStringLiteral(" retry=%1").arg(retryAfter);
    if (kind == FaultKind::DropField)
        text += QStringLiteral(" field=") + field;
    if (bytes >= 0)
        text += QStringLiteral(" bytes=%1").arg(bytes);
    return text;
}

namespace {

// "/me" covers "/me" and "/me/permissions", not "/method/fql.query".
bool covers(const QString &prefix, const QString &path)
{
    // An empty prefix matches every path. "/method" does not match "/me": it starts with "/me",
    // but the next character is 't', not '/'.
    if (prefix.isEmpty() || path == prefix)
        return true;
    // path.at(prefix.size()) is read only after startsWith succeeded and the paths differ, so path
    // is longer than prefix.
    return path.startsWith(prefix) && (prefix.endsWith(QLatin1Char('/')) || path.at(prefix.size()) == QLatin1Char('/'));
}

} // namespace

FaultPlan::Decision FaultPlan::take(const QString &path, const QString &query)
{
    Decision decision;
    // Requests to /_control paths never meet a fault.
    if (path.startsWith(QLatin1String("/_control")))
        return decision;
    for (FaultRule &rule : m_rules) {
        if (rule.remaining == 0 || !covers(rule.path, path)
            || (!rule.contains.isEmpty() && !query.contains(rule.contains, Qt::CaseInsensitive)))
            continue;
        // skip counts only requests that match. A rule with skip 2 lets two matching requests
        // through before it acts.
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        // Delays from every matching delay rule add up. Among the other kinds, the first matching
        // rule in list order wins. Later matches do not use up their count, though they have
        // already used up a skip.
        if (rule.kind == FaultKind::Delay) {
            decision.delayMs += rule.ms;
        } else if (!decision.rule) {
            decision.rule = rule;
        } else {
            continue;
        }
        // A negative remaining never reaches 0, so such a rule never runs out.
        if (rule.remaining > 0)
            --rule.remaining;
    }
    // Spent rules are removed only after the walk, so the loop's references stay valid.
    m_rules.removeIf([](const FaultRule &rule) { return rule.remaining == 0; });
    return decision;
}

QString FaultPlan::describe() const
{
    QStringList lines;
    for (const FaultRule &rule : m_rules)
        lines << rule.describe();
    // Each rule gets its own line ending in a newline; an empty plan prints "none".
    return lines.isEmpty() ? QStringLiteral("none\n") : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
