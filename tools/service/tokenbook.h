#pragma once

#include <QHash>
#include <QRandomGenerator>
#include <QString>

// Access tokens the service has issued. Tokens are opaque, unpredictable strings; a revoked token
// stays known so that its later use can be told from a token that never existed.
class TokenBook final
{
public:
    enum class State { Missing, Unknown, Revoked, Valid };

    TokenBook() : m_random(QRandomGenerator::securelySeeded()) {}

    QString issue(qint64 uid);
    // Accepts `token` as valid for `uid` (a token given on the command line).
    void adopt(const QString &token, qint64 uid);
    State check(const QString &token) const;
    // The user of a valid token, else 0.
    qint64 userOf(const QString &token) const;
    // False when the token was not valid.
    bool revoke(const QString &token);
    // Revokes every token issued so far: the user's session ended on the service's side.
    void revokeAll();
    bool anyValid() const;

private:
    struct Entry
    {
        qint64 uid = 0;
        bool revoked = false;
    };
    QHash<QString, Entry> m_tokens;
    QRandomGenerator m_random;
};
