#pragma once

class BusyIndicator;
class InternetPrompt;
struct AppState;
struct Connectivity;

// What every request to the service works with. Start-up makes the run's one; tests make their
// own. Without a connection a request first closes the busy window and shows the no-internet
// prompt (either may be missing: a test, a run without windows).
struct ServiceAccess
{
    const AppState &state;      // endpoints, request limits and folders
    Connectivity &connectivity; // read before every request; set by the connectivity request
    BusyIndicator *busy = nullptr;
    InternetPrompt *internetPrompt = nullptr;
};
