#pragma once

#include "client/signinwindow.h"

#include <QPointer>

class QWebEngineProfile;

// Opens frmAuthBrowser for the client and releases it (and its renderer) once it has closed.
class AuthBrowserSignIn final : public SignInWindow
{
public:
    // `profile` is the program's one off-the-record profile; it must outlive every sign-in.
    explicit AuthBrowserSignIn(QWebEngineProfile *profile) : m_profile(profile) {}

    void showModal(AppState &state, const QString &dialogAddress, const QString &successAddress,
                   const QString &failedAddress) override;

private:
    QPointer<QWebEngineProfile> m_profile;
};
