#pragma once

#include "base/endpoints.h"

#include <QString>

class InternetPrompt;
class BusyIndicator;
class UserMessageBox;
class DoneNotice;
class ErrorWindow;
class SignInWindow;
class AlbumViewerHost;

// The header and footer settings of exported pages kept for the rest of the run.
struct HeaderFooterSettings
{
    bool Remember = false;
    QString strHeaderFont1;
    QString strHeaderFont2;
    qint32 lngHeaderBackColor = 0;
    qint32 lngHeaderForeColor = 0;
    qint32 lngFooterBackColor = 0;
    qint32 lngFooterForeColor = 0;
    QString StrHeaderLine1;
    QString StrHeaderLine2;
    QString StrFooterText;
};

// Process-wide values shared by the windows and services of one run. Start-up creates the one
// instance and hands it to whoever needs it; tests build their own. One thread, no locking.
struct AppState
{
    QString AppTitle = QStringLiteral("Kivra");

    // Application paths; folders end with "/".
    QString DataFolder;
    QString ResourcesFolder;
    QString OfflineFolder;
    QString DatabasePath;
    QString AppFolder; // without trailing "/"

    Endpoints endpoints;
    // Bounds of every request to the service: no bytes for this long, or this long in all, ends
    // it as a failed transfer (tests shorten them).
    int requestTransferTimeoutMs = 30000;
    int requestDeadlineMs = 120000;

    bool InternetAvailable = true;
    bool ConnectivityAnswered = false;
    bool AlbumViewerReady = true;
    bool UpdatePromptDeclined = false;
    bool AlbumsUpdatePrompt = false;
    int TransactionDepth = 0;
    bool SignInWindowShown = false; // the sign-in window is shown at most once per run
    QString SignInResultURL;        // the address the sign-in window showed when it closed
    bool BrowserBusy = false;        // the album browser runs a long activity
    bool AlbumSwitchPending = false; // the viewer asked for the owner's next or previous album

    QString ThemeColor1 = QStringLiteral("16777215");
    QString ThemeColor2 = QStringLiteral("15921906");
    QString ThemeColor3 = QStringLiteral("16777215");

    HeaderFooterSettings RememberedHeaderFooter;

    // Windows that logic has to reach (set by start-up; null in tests that need none).
    InternetPrompt *internetPrompt = nullptr;
    BusyIndicator *busyIndicator = nullptr;
    UserMessageBox *messageBox = nullptr;
    DoneNotice *doneNotice = nullptr;
    ErrorWindow *errorWindow = nullptr;
    SignInWindow *signInWindow = nullptr;
    AlbumViewerHost *albumViewer = nullptr;
};
