#pragma once

class clsFacebook;
class ErrorReporter;
class UserMessageBox;
struct AppState;

// What ending the program from the main window or the tray needs.
struct ProgramEndParts
{
    const AppState *state = nullptr;
    UserMessageBox *messageBox = nullptr;
    ErrorReporter *reporter = nullptr;
    clsFacebook *client = nullptr; // AppClient; may be missing before start-up made it
};

// "Are you sure?"; on Yes the generated pages go and the program ends. False when the user said No
// (or when the ending returned, in a test).
bool ConfirmAndExit(const ProgramEndParts &parts);
// "Are you sure?"; on Yes the start-up question is switched off, the owners and the albums are
// deleted, the client signs out, the generated pages go and the program ends. A failed deletion is
// reported (the error window ends the program). False when the user said No.
bool ConfirmAndSignOut(const ProgramEndParts &parts);
