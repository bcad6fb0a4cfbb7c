/*
 * Startup settings page with one check box that mirrors StartupBool: `load` sets the box from the
 * row and `store` copies it back. The trailing stretch keeps the box at the top.
 */
#include "settingsstartuppage.h"

#include "store/options.h"

#include <QCheckBox>
#include <QVBoxLayout>

SettingsStartupPage::SettingsStartupPage(QWidget *parent) : SettingsPage(QStringLiteral("Prompt"), parent)
{
    m_startup = addCheckBox(QStringLiteral("Prompt me to Update Albums each time I start the program."),
                            QStringLiteral("chkStartup"));
    body()->addStretch(1);
}

void SettingsStartupPage::load(const ToolsOptions &options)
{
    m_startup->setChecked(options.StartupBool);
}

void SettingsStartupPage::store(ToolsOptions &options) const
{
    options.StartupBool = m_startup->isChecked();
}
