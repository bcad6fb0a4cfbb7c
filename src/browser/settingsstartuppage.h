#pragma once

#include "browser/settingspage.h"

// "Startup": whether to ask about updating the albums at each start.
class SettingsStartupPage final : public SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsStartupPage)
public:
    explicit SettingsStartupPage(QWidget *parent);
    void load(const ToolsOptions &options) override;
    void store(ToolsOptions &options) const override;

private:
    QCheckBox *m_startup = nullptr;
};
