#pragma once

#include <QString>

#include <functional>

struct AppState;
class AccountGate;
class BusyIndicator;
class ConnectivityProbe;
class ErrorReporter;
class InternetPrompt;
class MainWindowHost;
class ResourceWindow;
class SingleInstance;
class SplashWindow;
class UserMessageBox;
struct BrowsingState;
struct Connectivity;

// What start-up works with; the program passes its windows, tests pass stand-ins.
struct StartupParts
{
    SingleInstance *instance = nullptr;
    ErrorReporter *reporter = nullptr;
    Connectivity *connectivity = nullptr;
    BrowsingState *browsing = nullptr;
    UserMessageBox *messageBox = nullptr;
    SplashWindow *splash = nullptr;
    ConnectivityProbe *probe = nullptr;
    InternetPrompt *internetPrompt = nullptr;
    ResourceWindow *resourceWindow = nullptr;
    BusyIndicator *busy = nullptr;
    // Creates AppClient at its step; the program keeps it for the run.
    std::function<AccountGate *()> createAppClient;
    MainWindowHost *mainWindow = nullptr;
    QString shareDir;      // the installed resources
    QString programFolder; // the folder the program file was started from
};

enum class StartupResult {
    Running,              // the main window is up: run the event loop
    AlreadyOpen,          // another copy runs; the message was shown
    BadSettings,          // endpoints.ini was refused; the message was shown
    DataFolderUnwritable, // the data folder cannot be created or written; the message was shown
    NoUser,               // the sign-in produced no user: end without a word
    Failed,               // reported through the error reporter
};

// The start-up sequence: single copy, paths, endpoints.ini, splash, connectivity check and
// Internet prompt, database (provisioned on a first start), resource window, busy window,
// AppClient, the sign-in gate and the main window.
StartupResult Main(AppState &state, StartupParts &parts);
