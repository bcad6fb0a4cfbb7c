#pragma once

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

    // Stores the token and sets `marker` to the value the database column gets.
    bool save(const QString &token, QString *marker, QString *error);
    // Reads the token a marker points at. A marker this store did not write yields false, and so
    // does a token file that is not a regular file or belongs to another user. A token file others
    // can read is made private again, and `notice` says so (for the error log).
    bool load(const QString &marker, QString *token, QString *error, QString *notice = nullptr) const;
    // Forgets the token wherever it is kept.
    bool remove(QString *error);

    static bool isMarker(const QString &value);
    static QString marker(Where where);
    QString filePath() const;

private:
    bool saveToFile(const QString &token, QString *error) const;
    bool loadFromFile(QString *token, QString *error, QString *notice) const;

    QString m_dataFolder;
    int m_timeoutMs;
};
