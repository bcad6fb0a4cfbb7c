#pragma once

// The hidden resource window: loaded once, minimised and hidden, for the whole run. Loading it
// starts its periodic connectivity check and offers its command menu.
class ResourceWindow
{
public:
    virtual ~ResourceWindow() = default;
    virtual void loadHidden() = 0;
};
