#pragma once

#include "base/result.h"

#include <functional>

// How signing in again in the middle of a run ended, when it did not fail.
enum class SignInAgain {
    SignedIn,  // the service accepted the new token: the run goes on
    Cancelled, // the user closed or cancelled the dialog
};

// Asks the user to sign in again through the program's sign-in dialog (modal); a failed sign-in
// is the failure, with the reason.
using SignInAgainCall = std::function<Result<SignInAgain>()>;
