#pragma once

#include "base/result.h"

#include <QString>

// What the service says of the stored sign-in.
enum class StoredSignIn {
    Accepted,   // the service accepts the stored token
    Missing,    // nobody is signed in
    Refused,    // the service refused the token, or says the user no longer uses the program
    Unanswered, // no usable answer (no connection, a time-out, a passing error): ask again later
};

// The signed-in account as start-up sees it (the social-network client).
class AccountGate
{
public:
    virtual ~AccountGate() = default;
    virtual StoredSignIn CheckStoredSignIn() = 0;
    // Forgets the stored sign-in: the signed-in rows and the secret they point at. The failure is
    // the reason the rows could not be deleted.
    virtual Result<void> RemoveStoredSignIn() = 0;
    // Runs the interactive sign-in and stores the signed-in user; a sign-in that fails after the
    // dialog is reported and ends the program.
    virtual void CreateFacebookAccount() = 0;
};
