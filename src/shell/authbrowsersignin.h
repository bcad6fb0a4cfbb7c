#pragma once

#include "base/roles/signinwindow.h"

#include <QPointer>
#include <QWebEngineProfile>

#include <functional>

class InternetPrompt;
struct Connectivity;

// Opens frmAuthBrowser for the client and releases it (and its renderer) once it has closed.
class AuthBrowserSignIn final : public SignInWindow
{
public:
    // `profile` is the program's one off-the-record profile; it must outlive every sign-in.
    AuthBrowserSignIn(const Connectivity &connectivity, InternetPrompt *internetPrompt, QWebEngineProfile *profile)
        : AuthBrowserSignIn(connectivity, internetPrompt,
                            [p = QPointer<QWebEngineProfile>(profile)] { return p.data(); }) {}
    // The profile is asked for only when a sign-in window opens, so a run that needs none never
    // starts the browser engine.
    AuthBrowserSignIn(const Connectivity &connectivity, InternetPrompt *internetPrompt,
                      std::function<QWebEngineProfile *()> profile)
        : m_connectivity(connectivity), m_internetPrompt(internetPrompt), m_profile(std::move(profile)) {}

    QString showModal(const QString &dialogAddress, const QString &successAddress,
                      const QString &failedAddress) override;

private:
    const Connectivity &m_connectivity;
    InternetPrompt *m_internetPrompt;
    std::function<QWebEngineProfile *()> m_profile;
    bool m_shown = false;
    QString m_resultAddress;
};
