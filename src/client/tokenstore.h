#pragma once

#include "base/result.h"

#include <QString>

// Keeps the signed-in user's access token out of the database. The token goes to the desktop's
// Secret Service when one is running; otherwise (a headless machine, a failed or refused keyring
// write) to a file in the data folder that only the user can read. The database column then holds
// a marker naming where the token is, so "the row with a non-empty token is the signed-in user"
// still holds.
class TokenStore final
{
public:
    enum class Where { SecretService, File };

    // `dataFolder` ends with "/"; it holds the fall-back file and names the keyring entry, so two
    // data folders of one user never share a token.
    explicit TokenStore(const QString &dataFolder, int jobTimeoutMs = 5000);

    // True when a Secret Service can be asked without starting or waiting for anything: a session
    // bus exists and org.freedesktop.secrets is registered on it.
    static bool secretServiceAvailable();

    // A token read back, and what was mended on the way (for the error log), if anything.
    struct Loaded
    {
        QString token;
        QString notice;
    };

    // Stores the token and gives the marker the database column gets.
    Result<QString> save(const QString &token);
    // Reads the token a marker points at. A marker this store did not write fails, and so does a
    // token file that is not a regular file or belongs to another user. A token file others can
    // read is made private again, and the notice says so.
    Result<Loaded> load(const QString &marker) const;
    // Forgets the token wherever it is kept.
    Result<void> remove();

    static bool isMarker(const QString &value);
    static QString marker(Where where);
    QString filePath() const;

private:
    Result<void> saveToFile(const QString &token) const;
    Result<Loaded> loadFromFile() const;

    QString m_dataFolder;
    int m_timeoutMs;
};
