#include "authbrowsersignin.h"

#include "frmauthbrowser.h"

#include <QWebEngineProfile>

void AuthBrowserSignIn::showModal(AppState &state, const QString &dialogAddress,
                                  const QString &successAddress, const QString &failedAddress)
{
    QWebEngineProfile *profile = m_profile ? m_profile() : nullptr;
    if (!profile) {
        qWarning("The sign-in window has no browser profile to run in.");
        return;
    }
    frmAuthBrowser window(state, profile);
    window.setSuccessURL(successAddress);
    window.setFailedURL(failedAddress);
    window.navigate(dialogAddress);
    window.exec();
}
