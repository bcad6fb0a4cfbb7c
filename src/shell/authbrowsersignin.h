#pragma once

#include "base/roles/signinwindow.h"

#include <QPointer>
#include <QWebEngineProfile>

#include <functional>

// Opens frmAuthBrowser for the client and releases it (and its renderer) once it has closed.
class AuthBrowserSignIn final : public SignInWindow
{
public:
    // `profile` is the program's one off-the-record profile; it must outlive every sign-in.
    explicit AuthBrowserSignIn(QWebEngineProfile *profile)
        : m_profile([p = QPointer<QWebEngineProfile>(profile)] { return p.data(); }) {}
    // The profile is asked for only when a sign-in window opens, so a run that needs none never
    // starts the browser engine.
    explicit AuthBrowserSignIn(std::function<QWebEngineProfile *()> profile) : m_profile(std::move(profile)) {}

    void showModal(AppState &state, const QString &dialogAddress, const QString &successAddress,
                   const QString &failedAddress) override;

private:
    std::function<QWebEngineProfile *()> m_profile;
};
