/*
 * Checks and runs the service's FQL dialect against a read-only SQL connection and turns the rows
 * into the XML answer. checkFql works on a lower-cased copy whose literal contents are blanked, so
 * searches for words and punctuation never fire inside strings. It refuses anything but one SELECT
 * from known tables with a top-level WHERE. runFql repeats that check, runs the original text
 * unchanged, maps SQL error messages onto the service's error codes, and writes each row through
 * fqlxml::AnswerWriter using the column kinds from fqlschema.
 */
#include "fqlengine.h"

#include "fqlschema.h"
#include "fqlxml.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Builds a failed outcome: ok stays false, and table and xml stay empty.
FqlOutcome failure(int code, const QString &message)
{
    FqlOutcome outcome;
    outcome.code = code;
    outcome.message = message;
    return outcome;
}

// Every syntax refusal uses code 601 with the detail appended, e.g. "Parser error: unexpected '*'
// at position 7." for "select * from user where uid=1".
FqlOutcome parserError(const QString &what)
{
    return failure(601, QStringLiteral("Parser error: ") + what);
}

// The query in lower case with the inside of every quoted literal blanked, so that keywords and
// separators are only found where they are syntax. False when a quote is left open.
bool maskLiterals(const QString &query, QString *masked)
{
    *masked = query.toLower();
    // open holds the quote character that began the current literal and is null outside one; the
    // opening and closing quotes themselves stay visible.
    QChar open;
    for (qsizetype i = 0; i < masked->size(); ++i) {
        const QChar c = masked->at(i);
        if (open.isNull()) {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                open = c;
            continue;
        }
        // Inside a literal a doubled quote is an escaped quote, not the end: in 'a''b from' the
        // inner quotes and letters are all blanked, so the word from is not found there.
        if (c == open) {
            if (i + 1 < masked->size() && masked->at(i + 1) == open) {
                (*masked)[i] = QLatin1Char(' '); // a doubled quote stays inside
                (*masked)[++i] = QLatin1Char(' ');
                continue;
            }
            open = QChar();
            continue;
        }
        (*masked)[i] = QLatin1Char(' ');
    }
    // A quote left open, as in "select name from user where name = 'x", gives false.
    return open.isNull();
}

// Position of `word` as a whole word outside parentheses, from `from` on; -1 when absent.
qsizetype topLevelWord(const QString &masked, const QString &word, qsizetype from)
{
    // depth counts open parentheses, so sub-queries and function arguments are skipped; a match
    // needs no letter, digit or '_' on either side, so a search for "from" skips "fromage" and
    // "x_from".
    int depth = 0;
    for (qsizetype i = from; i < masked.size(); ++i) {
        const QChar c = masked.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && masked.mid(i, word.size()) == word) {
            const bool startOk =
                i == 0 || !(masked.at(i - 1).isLetterOrNumber() || masked.at(i - 1) == QLatin1Char('_'));
            const qsizetype end = i + word.size();
            const bool endOk =
                end >= masked.size() || !(masked.at(end).isLetterOrNumber() || masked.at(end) == QLatin1Char('_'));
            if (startOk && endOk)
                return i;
        }
    }
    return -1;
}

QString valueText(const QVariant &value)
{
    // Doubles with no fraction print as integers (3.0 gives "3"), others with up to 15 significant
    // digits (2.5 gives "2.5"); booleans print as 1 or 0.
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace

FqlOutcome checkFql(const QString &query)
{
    QString masked;
    if (!maskLiterals(query, &masked))
        return parserError(QStringLiteral("unexpected end of query."));
    // One statement only: a closing ";" is tolerated, any other is not.
    qsizetype end = masked.size();
    // Trailing white space and any run of ';' are cut before the checks, so "select ... where
    // uid=1 ;" passes, while a ';' left anywhere earlier is refused below.
    while (end > 0 && (masked.at(end - 1).isSpace() || masked.at(end - 1) == QLatin1Char(';')))
        --end;
    masked.truncate(end);
    if (masked.trimmed().isEmpty())
        return parserError(QStringLiteral("unexpected end of query."));
    // Each token is searched in the masked text, so inside a literal it is harmless; the message
    // quotes only its first character, e.g. '-' for "--".
    for (const QString &token : {QStringLiteral(";"), QStringLiteral("--"), QStringLiteral("/*")}) {
        const qsizetype at = masked.indexOf(token);
        if (at >= 0)
            return parserError(QStringLiteral("unexpected '%1' at position %2.").arg(token.left(1)).arg(at));
    }
    // The text must open with the word select followed by white space; otherwise its first word is
    // reported, e.g. 'update' at position 0.
    static const QRegularExpression selectStart(QStringLiteral("^\\s*select\\s"));
    if (!selectStart.match(masked).hasMatch()) {
        const QString first = masked.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
        return parserError(QStringLiteral("unexpected '%1' at position 0.").arg(first));
    }
    const qsizetype selectAt = masked.indexOf(QLatin1String("select"));
    // FROM is searched after the select keyword and at parenthesis depth 0, so a from inside a
    // sub-query in the select list is skipped.
    const qsizetype fromAt = topLevelWord(masked, QStringLiteral("from"), selectAt + 6);
    if (fromAt < 0)
        return parserError(QStringLiteral("unexpected end of query."));

    // The table is the first identifier after FROM, in lower case because the masked copy is
    // lower-cased.
    static const QRegularExpression tableName(QStringLiteral("^\\s*([a-z_][a-z0-9_]*)"));
    const auto tableMatch = tableName.match(masked.mid(fromAt + 4));
    if (!tableMatch.hasMatch())
        return parserError(QStringLiteral("unexpected end of query."));
    FqlOutcome outcome;
    outcome.table = tableMatch.captured(1);
    if (!fqlschema::isTable(outcome.table))
        return failure(603, QStringLiteral("Unknown table: ") + outcome.table);
    // Sub-queries may read the service's tables only.
    static const QRegularExpression anyFrom(QStringLiteral("\\bfrom\\s+([a-z_][a-z0-9_]*)"));
    for (auto it = anyFrom.globalMatch(masked); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!fqlschema::isTable(name))
            return failure(603, QStringLiteral("Unknown table: ") + name);
    }
    // A bare * between commas or at the ends of the list is refused, so "select *" and "select
    // uid, *" fail, while count(*) passes because '(' comes before the star.
    static const QRegularExpression star(QStringLiteral("(^|,)\\s*\\*\\s*(,|$)"));
    const QString selectList = masked.mid(selectAt + 6, fromAt - selectAt - 6);
    const auto starMatch = star.match(selectList);
    if (starMatch.hasMatch())
        return parserError(QStringLiteral("unexpected '*' at position %1.")
                               .arg(selectAt + 6 + selectList.indexOf(QLatin1Char('*'), starMatch.capturedStart())));
    // The WHERE must be at top level after FROM; a WHERE that is only inside a sub-query gives
    // 604.
    if (topLevelWord(masked, QStringLiteral("where"), fromAt) < 0)
        return failure(604, fqlxml::errorMessage(604));
    outcome.ok = true;
    return outcome;
}

FqlOutcome runFql(const QSqlDatabase &reader, const QString &query)
{
    FqlOutcome outcome = checkFql(query);
    if (!outcome.ok)
        return outcome;
    // Forward-only lets the driver step through the rows once without caching them; the original
    // query runs, not the masked copy, so literals keep their case and content.
    QSqlQuery sql(reader);
    sql.setForwardOnly(true);
    if (!sql.exec(query)) {
        const QString text = sql.lastError().databaseText();
        // SQL error text is mapped onto service codes: "no such column: u.foo" gives 602 "foo is
        // not a member of the user table." naming the FROM table, "no such table" gives 603, and
        // any other failure gives 601 with the database text.
        static const QRegularExpression noColumn(QStringLiteral("no such column: (?:\\w+\\.)?(\\w+)"));
        static const QRegularExpression noTable(QStringLiteral("no such table: (?:\\w+\\.)?(\\w+)"));
        if (const auto m = noColumn.match(text); m.hasMatch())
            return failure(602,
                           QStringLiteral("%1 is not a member of the %2 table.").arg(m.captured(1), outcome.table));
        if (const auto m = noTable.match(text); m.hasMatch())
            return failure(603, QStringLiteral("Unknown table: ") + m.captured(1));
        return parserError(text.isEmpty() ? sql.lastError().text() : text);
    }
    struct Field
    {
        QString name;
        fqlschema::Kind kind;
    };
    QList<Field> fields;
    const QSqlRecord record = sql.record();
    // Result columns are matched to the FROM table's schema columns ignoring case, which restores
    // the service's spelling and kind; a column with no match, such as an expression, is written
    // as text named anon.
    for (int i = 0; i < record.count(); ++i) {
        const fqlschema::Column *column = fqlschema::findColumn(outcome.table, record.fieldName(i));
        fields.append(column ? Field{column->name, column->kind}
                             : Field{QStringLiteral("anon"), fqlschema::Kind::Text});
    }
    fqlxml::AnswerWriter writer(&outcome.xml);
    writer.begin();
    while (sql.next()) {
        writer.beginRecord(outcome.table);
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant value = sql.value(i);
            const Field &field = fields.at(i);
            // SQL NULL becomes an xsi:nil element; Object and List values are stored XML and go in
            // unescaped; everything else is escaped text.
            if (value.isNull())
                writer.nil(field.name);
            else if (field.kind == fqlschema::Kind::Object || field.kind == fqlschema::Kind::List)
                writer.nested(field.name, value.toString().toUtf8(), field.kind == fqlschema::Kind::List);
            else
                writer.text(field.name, valueText(value));
        }
        writer.endRecord();
    }
    writer.end();
    // An error raised while stepping through rows after exec succeeded throws away the partly
    // written XML and gives code 1.
    if (sql.lastError().isValid())
        return failure(1, fqlxml::errorMessage(1));
    return outcome;
}
