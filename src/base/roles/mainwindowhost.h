#pragma once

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
