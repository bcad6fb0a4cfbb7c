#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The FQL tables the emulation holds, in the service's column names. One list serves both the
// CREATE TABLE statements and the answer writer.
namespace fqlschema {

enum class Kind {
    Text,
    Number,
    Object, // nested elements, stored as ready XML of the children
    List,   // a container with list="true", stored as ready XML of the items
};

struct Column
{
    QString name;
    Kind kind;
};

QStringList tables();
bool isTable(const QString &name);
const QList<Column> &columns(const QString &table);
// The column of `table` whose name matches `name` ignoring case; nullptr when there is none.
const Column *findColumn(const QString &table, const QString &name);
// The CREATE TABLE of `table` (photo is a view over stored rows, made by the generator).
QString createStatement(const QString &table);

} // namespace fqlschema
