#pragma once

// Internal to data set generation: shared by the people and the album halves.

#include "datasetbuilder.h"

#include <QList>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>

namespace builder {

inline constexpr qint64 kMeUid = 100001234567890LL;
inline constexpr qint64 kAlbumObjectBase = 10150000000000000LL;
inline constexpr qint64 kPhotoObjectBase = 10160000000000000LL;
inline constexpr qint64 kAidBase = 100000;
inline constexpr qint64 kPhotoSeqFactor = 100000; // photos per album stay below this
inline constexpr qint64 kFirstTime = 1167609600;  // 2007-01-01
inline constexpr qint64 kLastTime = 1388447999;   // 2013-12-30

struct Owner
{
    qint64 id = 0;
    bool isPage = false;
};

struct Context
{
    QSqlDatabase db;
    DataSetConfig config;
    QString base;
    QRandomGenerator rng;
    GeneratedFacts *facts = nullptr;
    QList<Owner> connected;  // friends then pages: the owners the full update asks for
    QList<qint64> strangers; // people the user is not connected to
    QString error;

    int pick(int count) { return count <= 0 ? 0 : int(rng.bounded(quint32(count))); }
    bool exec(const QString &sql);
};

// Prepares one INSERT over every column of `table`; rows give values by column name.
class RowInserter final
{
public:
    RowInserter(Context &ctx, const QString &table);
    bool insert(const QHash<QString, QVariant> &values);

private:
    Context &m_ctx;
    QStringList m_columns;
    QSqlQuery m_query;
    bool m_ok = false;
};

bool buildPeople(Context &ctx);
// The photo rows and the "photo" view the service's queries see, which makes the addresses.
bool createPhotoTable(Context &ctx);
bool buildAlbums(Context &ctx);
// Puts the hostile content into the extra albums `hostileIdx` and `longIdx` (0: none), after
// their ordinary photos were generated.
bool applyHostile(Context &ctx, qint64 hostileIdx, qint64 longIdx);

} // namespace builder
