/*
 * Counts a user as signed in when any tblFacebook row holds a non-empty access token; asking for a
 * sign-in only logs a warning.
 */
#include "account_standin.h"

#include "store/connection.h"

#include <QDebug>
#include <QSqlQuery>

bool StandInAccountGate::IsAuthoriseUserExist()
{
    QSqlQuery query(AppDatabase());
    return query.exec(QStringLiteral("Select strAccessToken from tblFacebook where strAccessToken<>''")) && query.next();
}

void StandInAccountGate::CreateFacebookAccount()
{
    qWarning("Kivra: interactive sign-in is not available in this build.");
}
