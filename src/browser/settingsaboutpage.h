#pragma once

#include "browser/settingspage.h"

struct AppState;

// "About": the program's name, version and addresses; nothing to change.
class SettingsAboutPage final : public SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsAboutPage)
public:
    SettingsAboutPage(const AppState &state, QWidget *parent);
};

// "1.0.62": major.minor.revision of this build.
QString ProgramVersionText();
