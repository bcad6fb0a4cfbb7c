#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// How the tables bind values.
namespace Sql {

// Text is never bound as NULL: filters such as "<> ''" must see what was written.
inline QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

inline QVariant flag(bool value)
{
    return value ? 1 : 0;
}

// Binds `values` to the positional placeholders from the first on (a prepared statement reused
// for the next row gets all its values replaced).
inline void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
}

} // namespace Sql
