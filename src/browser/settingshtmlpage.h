#pragma once

#include "browser/settingspage.h"

// "Create HTML Page": what the quick page made from the home page includes.
class SettingsHtmlPage final : public SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsHtmlPage)
public:
    explicit SettingsHtmlPage(QWidget *parent);
    void load(const ToolsOptions &options) override;
    void store(ToolsOptions &options) const override;

private:
    QCheckBox *m_profile = nullptr;
    QCheckBox *m_caption = nullptr;
};
