/*
 * Builds the settings page for the quick HTML page with two check boxes, profile image and photo
 * caption, and copies them to and from the matching ToolsOptions flags.
 */
#include "settingshtmlpage.h"

#include "store/options.h"

#include <QCheckBox>
#include <QVBoxLayout>

SettingsHtmlPage::SettingsHtmlPage(QWidget *parent)
    : SettingsPage(QStringLiteral("Create HTML Page - Lightning Fast"), parent)
{
    addText(QStringLiteral("Include the following when I create an HTML Page Lightning Fast from the Home Page."));
    m_profile = addCheckBox(QStringLiteral(" Facebook Profile Image"), QStringLiteral("chkProfileImage"));
    m_caption = addCheckBox(QStringLiteral(" Photo Caption"), QStringLiteral("chkPhotoCaption"));
    body()->addStretch(1);
}

// Only these two flags are touched. The quick page's writePage reads them, and it honours the
// profile flag only when a client is present.
void SettingsHtmlPage::load(const ToolsOptions &options)
{
    m_profile->setChecked(options.blnIncludeProfileExport);
    m_caption->setChecked(options.blnIncludeCaptionExport);
}

void SettingsHtmlPage::store(ToolsOptions &options) const
{
    options.blnIncludeProfileExport = m_profile->isChecked();
    options.blnIncludeCaptionExport = m_caption->isChecked();
}
