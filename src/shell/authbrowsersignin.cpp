/*
 * Opens the sign-in window at most once until allowAnotherSignIn resets it, and returns the end
 * address that the window recorded.
 */
#include "authbrowsersignin.h"

#include "frmauthbrowser.h"

#include <QWebEngineProfile>

QString AuthBrowserSignIn::showModal(const QString &dialogAddress, const QString &successAddress,
                                     const QString &failedAddress)
{
    // A repeat call returns the earlier result without opening anything. Because m_shown is set
    // before exec, a call made while the window is still running returns an empty address.
    if (m_shown)
        return m_resultAddress;
    // The profile is resolved only at this point, so a run that never signs in never creates one.
    QWebEngineProfile *profile = m_profile ? m_profile() : nullptr;
    if (!profile) {
        qWarning("The sign-in window has no browser profile to run in.");
        return {};
    }
    m_shown = true;
    frmAuthBrowser window(m_connectivity, m_internetPrompt, profile, nullptr, m_reporter);
    window.setSuccessURL(successAddress);
    window.setFailedURL(failedAddress);
    window.navigate(dialogAddress);
    window.exec();
    m_resultAddress = window.resultAddress();
    return m_resultAddress;
}
