#pragma once

#include <QString>

// Windows that logic calls, seen through the role they play. The windows implement these; tests
// can answer them with small fakes.

// The no-internet prompt: shown modally; returns when it has closed.
class InternetPrompt
{
public:
    virtual ~InternetPrompt() = default;
    virtual void showModal() = 0;
};

// The busy window: shown modeless with one of the messages "Please wait...", "" or "Busy".
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void showBusy(const QString &message) = 0;
    virtual void closeBusy() = 0;
};

// A message box. `style` is the sum of the button set (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel) and the icon (16 critical, 32 question, 48 exclamation, 64
// information); the answer is the pressed button (1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No).
class UserMessageBox
{
public:
    virtual ~UserMessageBox() = default;
    virtual int showMessage(const QString &text, int style, const QString &title) = 0;
};

// The self-closing "Done!" window: shown modally; returns once it has closed itself.
class DoneNotice
{
public:
    virtual ~DoneNotice() = default;
    virtual void showDone() = 0;
};

// The error window: shows the report modally. Closing it ends the program, so in the running
// program this call does not return; a test's stand-in may return.
class ErrorWindow
{
public:
    virtual ~ErrorWindow() = default;
    virtual void showError(const QString &report) = 0;
};

// The folder picker, owned by the calling window. Returns the chosen folder ending in "/", or an
// empty string when cancelled.
class FolderPicker
{
public:
    virtual ~FolderPicker() = default;
    virtual QString BrowseForFolder(const QString &prompt, const QString &startFolder) = 0;
};

// The signed-in account as start-up sees it (the social-network client).
class AccountGate
{
public:
    virtual ~AccountGate() = default;
    // True when the database holds a user with a stored access token.
    virtual bool IsAuthoriseUserExist() = 0;
    // Runs the interactive sign-in and stores the signed-in user.
    virtual void CreateFacebookAccount() = 0;
};

// The splash window: shown without waiting; it closes itself once connected.
class SplashWindow
{
public:
    virtual ~SplashWindow() = default;
    virtual void showSplash() = 0;
};

// The hidden resource window: loaded once, minimised and hidden, for the whole run. Loading it
// starts its periodic connectivity check and offers its command menu.
class ResourceWindow
{
public:
    virtual ~ResourceWindow() = default;
    virtual void loadHidden() = 0;
};

// The main window as start-up and the resource window's "Launch Kivra" see it.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;
    virtual bool isLoaded() const = 0;
    // Shows the main window without waiting; it closes the busy window once it has loaded.
    virtual void showMainWindow() = 0;
    // A loaded main window: shown, restored to normal size and laid out again.
    virtual void restoreMainWindow() = 0;
};
