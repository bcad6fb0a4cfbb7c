#pragma once

#include "browser/settingspage.h"

// "Miscellaneous": friends without albums in the search box, and the warning before an update.
class SettingsMiscPage final : public SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsMiscPage)
public:
    explicit SettingsMiscPage(QWidget *parent);
    void load(const ToolsOptions &options) override;
    void store(ToolsOptions &options) const override;

private:
    QCheckBox *m_suppressZero = nullptr;
    QCheckBox *m_noUpdateWarning = nullptr; // ticked means blnAlbumsUpdatePrompt is off
};
