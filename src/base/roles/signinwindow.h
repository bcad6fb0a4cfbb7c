#pragma once

#include <QString>

struct AppState;

// The sign-in window as the client sees it. The window implements it; tests answer it with a
// stand-in.
class SignInWindow
{
public:
    virtual ~SignInWindow() = default;
    // Loads the window (which sets state.SignInWindowShown), gives it the success and failure
    // addresses, navigates it to the dialog and shows it modally. Returns once it has closed, with
    // state.SignInResultURL set to the address it showed last.
    virtual void showModal(AppState &state, const QString &dialogAddress,
                           const QString &successAddress, const QString &failedAddress) = 0;
};
