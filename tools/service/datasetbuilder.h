#pragma once

#include "datasetconfig.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// The signed-in user of the data set, as /me and the sign-in page show it.
struct SampleUser
{
    qint64 uid = 0;
    QString name;
    QString firstName;
    QString lastName;
    QString gender;
    QString picSquare;
};

// What generation learned that answers need without a query.
struct GeneratedFacts
{
    SampleUser me;
    QHash<qint64, QString> labels; // uid or page_id -> short label drawn on its picture
    int users = 0;
    int pages = 0;
    int albums = 0;
    qint64 photos = 0;
};

// Fills an empty database with the data set of `config`. Addresses in the records start with `base`
// (scheme, host, port). Deterministic: the same config and base give the same rows in the same order.
bool generateDataSet(QSqlDatabase &db, const DataSetConfig &config, const QString &base, GeneratedFacts *facts,
                     QString *error);

// The addresses of the files the service serves, shared by generation and the picture routes.
namespace fileaddress {
QString photo(const QString &base, qint64 albumIndex, qint64 objectId, qint64 owner, char letter);
QString profile(const QString &base, qint64 id, char letter);
} // namespace fileaddress
