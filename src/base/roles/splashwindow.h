#pragma once

// The splash window: shown without waiting; it closes itself once connected.
class SplashWindow
{
public:
    virtual ~SplashWindow() = default;
    virtual void showSplash() = 0;
};
