#pragma once

#include "base/roles/signinwindow.h"

#include <QPointer>
#include <QWebEngineProfile>

#include <functional>

class ErrorReporter;
class InternetPrompt;
struct Connectivity;

// Opens frmAuthBrowser for the client and releases it (and its renderer) once it has closed.
class AuthBrowserSignIn final : public SignInWindow
{
public:
    // `profile` is the program's one off-the-record profile; it must outlive every sign-in.
    AuthBrowserSignIn(const Connectivity &connectivity, InternetPrompt *internetPrompt, QWebEngineProfile *profile,
                      const ErrorReporter *reporter = nullptr)
        : AuthBrowserSignIn(
            connectivity, internetPrompt, [p = QPointer<QWebEngineProfile>(profile)] { return p.data(); }, reporter)
    {}
    // The profile is asked for only when a sign-in window opens, so a run that needs none never
    // starts the browser engine. A refused certificate is logged through `reporter`.
    AuthBrowserSignIn(const Connectivity &connectivity, InternetPrompt *internetPrompt,
                      std::function<QWebEngineProfile *()> profile, const ErrorReporter *reporter = nullptr)
        : m_connectivity(connectivity), m_internetPrompt(internetPrompt), m_profile(std::move(profile)),
          m_reporter(reporter)
    {}

    QString showModal(const QString &dialogAddress, const QString &successAddress,
                      const QString &failedAddress) override;
    void allowAnotherSignIn() override
    {
        m_shown = false;
        m_resultAddress.clear();
    }

private:
    const Connectivity &m_connectivity;
    InternetPrompt *m_internetPrompt;
    std::function<QWebEngineProfile *()> m_profile;
    const ErrorReporter *m_reporter;
    bool m_shown = false;
    QString m_resultAddress;
};
