#pragma once

#include "datasetbuilder.h"
#include "datasetconfig.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The picture addresses of a Graph object, by the "type" of /{id}/picture.
struct PictureSet
{
    QString square;
    QString small;
    QString normal;
    QString large;
    bool silhouette = false;
};

// What a generated photo file shows.
struct PhotoFacts
{
    qint64 albumNumber = 0;
    int position = 0; // 0 for the stand-in picture of an album without photos
    int photoCount = 0;
    int bigWidth = 960;
    int bigHeight = 720;
};

// The data set in an in-memory SQLite database. It is generated in a private database and then
// loaded as a read-only copy, the one every query runs on, so nothing a query says can change it.
class ServiceDatabase final
{
public:
    ServiceDatabase() = default;
    ~ServiceDatabase();
    Q_DISABLE_COPY_MOVE(ServiceDatabase)

    bool build(const DataSetConfig &config, const QString &base, QString *error);
    QSqlDatabase reader() const;
    const GeneratedFacts &facts() const { return m_facts; }
    const DataSetConfig &config() const { return m_config; }

    // `id` is a user, page, album or photo. People without a picture get the default silhouette.
    std::optional<PictureSet> pictures(qint64 id) const;
    // `objectId` of a photo, or of an album for its stand-in picture.
    std::optional<PhotoFacts> photoFacts(qint64 objectId) const;
    // "F12", "P3", "Me": drawn on profile pictures; empty when `id` is nobody.
    QString profileLabel(qint64 id) const { return m_facts.labels.value(id); }

private:
    void close();

    QString m_readerName;
    QString m_base;
    DataSetConfig m_config;
    GeneratedFacts m_facts;
};
