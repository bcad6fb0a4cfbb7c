#pragma once

#include <QString>

// The sign-in window as the client sees it. The window implements it; tests answer it with a
// stand-in.
class SignInWindow
{
public:
    virtual ~SignInWindow() = default;
    // Gives the window the success and failure addresses, navigates it to the dialog and shows it
    // modally; returns, once it has closed, the address it showed last. The window is shown at
    // most once per run: a later call shows nothing and returns the first call's address.
    virtual QString showModal(const QString &dialogAddress, const QString &successAddress,
                              const QString &failedAddress) = 0;
    // Lets the next showModal() show the window again: the service refused the token in the
    // middle of a run and the user is asked to sign in anew.
    virtual void allowAnotherSignIn() {}
};
