#pragma once

#include <QString>

#include <functional>

// How signing in again in the middle of a run ended.
enum class SignInAgain {
    SignedIn,  // the service accepted the new token: the run goes on
    Cancelled, // the user closed or cancelled the dialog
    Failed,    // the sign-in did not work; the text says why
};

// Asks the user to sign in again through the program's sign-in dialog (modal); `failure` gets the
// reason of a failed sign-in.
using SignInAgainCall = std::function<SignInAgain(QString *failure)>;
