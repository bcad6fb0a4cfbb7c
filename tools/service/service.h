#pragma once

#include "datasetconfig.h"
#include "faults.h"
#include "httpmessage.h"
#include "imagemaker.h"
#include "photoversions.h"
#include "servicedatabase.h"
#include "tokenbook.h"

#include <QString>

#include <memory>

// Settings that tests may change while the service runs.
struct ServiceSettings
{
    QString appId = QStringLiteral("152369014528707");
    bool cancelToFailure = false;   // "Cancel" in the dialog ends at /login_failure.html
    bool alreadyAuthorized = false; // the dialog hands out a token at once, as for a user who allowed before
    int fqlErrorStatus = 200;       // HTTP status of error_response answers
    QString cacheDir;               // picture cache; empty = none
    int photoKib = 0;               // > 0: full-size photos are served padded to this many KiB
    // > 0: after this many more photo answers every token is revoked, and photo files answer the
    // OAuth error until a new token is issued (the user signed in again)
    int revokeAfterPhotos = 0;
};

// The emulated service: every host's paths answered from one data set. Knows nothing of sockets;
// the server paths hand it requests and write what it answers.
class Service final
{
public:
    Service(const DataSetConfig &config, const ServiceSettings &settings);
    ~Service();
    Q_DISABLE_COPY_MOVE(Service)

    // Generates the data set with addresses under `base` (scheme://host:port).
    bool start(const QString &base, QString *error);
    ServiceAnswer answer(const ServiceRequest &request);
    // What a fault that replaces the content sends instead of the normal answer `normal`.
    ServiceAnswer faultAnswer(const ServiceRequest &request, const FaultRule &rule, const ServiceAnswer &normal);

    FaultPlan &faults() { return m_faults; }
    // The photo file at `path` (a photo address's path) is replaced by a new version of itself.
    void changePhoto(const QString &path);
    // The object id in a photo file's path; 0 when the path names none.
    static qint64 photoObjectId(const QString &path);
    TokenBook &tokens() { return m_tokens; }
    const ServiceDatabase &database() const { return m_database; }
    QString base() const { return m_base; }
    QString sampleToken() const { return m_sampleToken; }
    void setSampleToken(const QString &token);

private:
    ServiceAnswer web(const ServiceRequest &request, bool *handled);
    ServiceAnswer oauthDialog(const ServiceRequest &request);
    ServiceAnswer oauthConfirm(const ServiceRequest &request);
    ServiceAnswer graph(const ServiceRequest &request, bool *handled);
    ServiceAnswer picture(const ServiceRequest &request, const QString &id);
    ServiceAnswer fql(const ServiceRequest &request);
    ServiceAnswer files(const ServiceRequest &request, bool *handled);
    ServiceAnswer control(const ServiceRequest &request);
    ServiceAnswer fqlError(const ServiceRequest &request, int code, const QString &message, int status);
    bool rebuild(const DataSetConfig &config, QString *error);

    DataSetConfig m_config;
    ServiceSettings m_settings;
    ServiceDatabase m_database;
    TokenBook m_tokens;
    FaultPlan m_faults;
    PhotoVersions m_photoVersions;
    int m_photoAnswers = 0;         // full-size and thumbnail photo files answered, parts included
    int m_photoPartial = 0;         // of them, 206 answers to a Range request
    int m_tokenRefusals = 0;        // photo files refused with the OAuth error after a revocation
    bool m_photosNeedToken = false; // tokens were revoked mid-run: photos wait for a new one
    std::unique_ptr<ImageMaker> m_images;
    QString m_base;
    QString m_sampleToken;
};

// The access token of a request: the access_token parameter, else an "OAuth" or "Bearer"
// Authorization header.
QString requestToken(const ServiceRequest &request);
