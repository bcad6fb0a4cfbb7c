#pragma once

#include <QString>

// What a caller window's progress panel shows besides its texts: its title animates while one runs.
enum class ProgressActivity {
    RetrievingAlbums,  // the update waits for the service's album list
    DownloadingPhotos, // a download of photos runs
};

// The window registered with the client through objCallerForm while an album update or an album
// load runs: it shows the client's progress and gets its controls back afterwards. The album
// browser control and the main window play this role.
class CallerWindow
{
public:
    virtual ~CallerWindow() = default;

    // ProgressStatus.Caption
    virtual void setProgressStatusCaption(const QString &caption) = 0;
    // An activity starts: the window's panel animates its title until DisableTimer.
    virtual void startProgressActivity(ProgressActivity activity) = 0;
    // ProgressBar.MinValue, MaxValue and Value. A value outside the range is the meter's to clamp.
    virtual void setProgressBarMinValue(int value) = 0;
    virtual void setProgressBarMaxValue(int value) = 0;
    virtual void setProgressBarValue(int value) = 0;
    // Stops the title animation.
    virtual void DisableTimer() = 0;
    // The main window's controls on (true) or off.
    virtual void FRMMainEnableDisableControls(bool enable) = 0;
    // Enables or disables the whole window.
    virtual void setCallerEnabled(bool enabled) = 0;
    // The window's name, such as "frmMain".
    virtual QString callerName() const = 0;
};
