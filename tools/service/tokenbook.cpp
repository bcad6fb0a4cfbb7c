/*
 * Maps each token string to its user id and revoked flag in one hash that every method shares.
 * Entries are never removed, so a revoked token keeps answering Revoked rather than Unknown.
 */
#include "tokenbook.h"

QString TokenBook::issue(qint64 uid)
{
    // 62 letters and digits; sizeof minus one drops the NUL. A token is "AAAD" plus 60 drawn
    // characters, and it is redrawn if it already exists.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    do {
        token = QStringLiteral("AAAD");
        for (int i = 0; i < 60; ++i)
            token += QLatin1Char(alphabet[m_random.bounded(int(sizeof(alphabet) - 1))]);
    } while (m_tokens.contains(token));
    m_tokens.insert(token, Entry{uid, false});
    return token;
}

void TokenBook::adopt(const QString &token, qint64 uid)
{
    // insert() replaces any entry for the same token, so adopting a revoked token makes it valid
    // again.
    m_tokens.insert(token, Entry{uid, false});
}

TokenBook::State TokenBook::check(const QString &token) const
{
    if (token.isEmpty())
        return State::Missing;
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return State::Unknown;
    return it->revoked ? State::Revoked : State::Valid;
}

qint64 TokenBook::userOf(const QString &token) const
{
    const auto it = m_tokens.constFind(token);
    return it == m_tokens.constEnd() || it->revoked ? 0 : it->uid;
}

bool TokenBook::revoke(const QString &token)
{
    const auto it = m_tokens.find(token);
    if (it == m_tokens.end() || it->revoked)
        return false;
    it->revoked = true;
    return true;
}

void TokenBook::revokeAll()
{
    for (Entry &entry : m_tokens)
        entry.revoked = true;
}

bool TokenBook::anyValid() const
{
    for (const Entry &entry : m_tokens)
        if (!entry.revoked)
            return true;
    return false;
}
