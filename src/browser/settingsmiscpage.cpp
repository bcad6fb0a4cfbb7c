/*
 * Settings page for two miscellaneous options. The constructor builds both check boxes. `load`
 * copies a ToolsOptions row into them, and `store` writes their state back into the same fields.
 */
#include "settingsmiscpage.h"

#include "store/options.h"

#include <QCheckBox>
#include <QVBoxLayout>

SettingsMiscPage::SettingsMiscPage(QWidget *parent) : SettingsPage(QStringLiteral("Miscellaneous"), parent)
{
    m_suppressZero = addCheckBox(QStringLiteral(" Suppress (in Search box) Friends/Pages with '0' Album count."),
                                 QStringLiteral("chkSuppressZero"));
    m_noUpdateWarning =
        addCheckBox(QStringLiteral(" Don't warn each time I Update Albums."), QStringLiteral("chkNoUpdateWarning"));
    body()->addStretch(1);
}

void SettingsMiscPage::load(const ToolsOptions &options)
{
    m_suppressZero->setChecked(options.blnSupressZero);
    // The box is worded as a refusal, so it shows the negation of the prompt flag. `store` negates
    // it again, so a `load` followed by `store` leaves blnAlbumsUpdatePrompt as it was.
    m_noUpdateWarning->setChecked(!options.blnAlbumsUpdatePrompt);
}

void SettingsMiscPage::store(ToolsOptions &options) const
{
    options.blnSupressZero = m_suppressZero->isChecked();
    options.blnAlbumsUpdatePrompt = !m_noUpdateWarning->isChecked();
}
