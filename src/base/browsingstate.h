#pragma once

// What the gallery, the album viewer and album loading tell each other during a run. Start-up
// makes the one instance; tests make their own.
struct BrowsingState
{
    bool BrowserBusy = false;        // the album browser runs a long activity
    bool AlbumSwitchPending = false; // the viewer asked for the owner's next or previous album
    bool AlbumViewerReady = true;    // no album is being opened
};
