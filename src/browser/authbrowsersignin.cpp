/*
 * Shows frmAuthBrowser modally on the stored profile with the success and failed addresses; the
 * window is released as showModal returns.
 */
#include "authbrowsersignin.h"

#include "frmauthbrowser.h"

#include <QWebEngineProfile>

void AuthBrowserSignIn::showModal(AppState &state, const QString &dialogAddress,
                                  const QString &successAddress, const QString &failedAddress)
{
    // The QPointer reads null once the profile is destroyed; then no window opens.
    if (!m_profile) {
        qWarning("The sign-in window has no browser profile to run in.");
        return;
    }
    frmAuthBrowser window(state, m_profile);
    window.setSuccessURL(successAddress);
    window.setFailedURL(failedAddress);
    window.navigate(dialogAddress);
    window.exec();
}
