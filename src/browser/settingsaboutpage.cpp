/*
 * Builds the About settings page as a column of text lines, each with its own object name: the
 * version, the site address, a support address formed by appending "/support" to the site, and a
 * notice. A stretch at the end keeps the lines at the top.
 */
#include "settingsaboutpage.h"

#include "base/appstate.h"

#include <QLabel>
#include <QVBoxLayout>

QString ProgramVersionText()
{
    // Joins the three build-time version numbers with dots; 2, 3 and 4 give "2.3.4".
    return QStringLiteral("%1.%2.%3").arg(KIVRA_VERSION_MAJOR).arg(KIVRA_VERSION_MINOR).arg(KIVRA_VERSION_PATCH);
}

SettingsAboutPage::SettingsAboutPage(const AppState &state, QWidget *parent) : SettingsPage(state.AppTitle, parent)
{
    addText(QStringLiteral("Version ") + ProgramVersionText())->setObjectName(QStringLiteral("lblVersion"));
    addText(QStringLiteral("Web site: ") + state.endpoints.site)->setObjectName(QStringLiteral("lblSite"));
    addText(QStringLiteral("Support: ") + state.endpoints.site + QStringLiteral("/support"))
        ->setObjectName(QStringLiteral("lblSupport"));
    addText(QStringLiteral("Kivra uses the Facebook Graph API. This program is not endorsed by or affiliated with "
                           "Facebook, Inc. 'Facebook' is a trademark of Facebook, Inc."))
        ->setObjectName(QStringLiteral("lblNotice"));
    body()->addStretch(1);
}
