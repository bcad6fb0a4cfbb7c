#pragma once

#include <QString>

// One QtKeychain job run to its end or to a time limit, whichever comes first. The program never
// hangs on a locked or absent keyring, and never uses QtKeychain's plain-text fall-back.
struct KeychainJobResult
{
    bool ok = false;
    bool notFound = false;
    bool timedOut = false;
    QString errorText;
    QString text;
};

KeychainJobResult keychainWrite(const QString &service, const QString &key, const QString &secret, int timeoutMs);
KeychainJobResult keychainRead(const QString &service, const QString &key, int timeoutMs);
KeychainJobResult keychainRemove(const QString &service, const QString &key, int timeoutMs);
