#pragma once

#include "base/appstate.h"
#include "base/roles/usermessagebox.h"
#include "browser/galleryactions.h"
#include "browser/galleryhost.h"

// A gallery action for tests that do not run it: it says so in a message box and gives the
// gallery its controls back, as every entry does when it ends.
inline GalleryAction UnavailableEntry(UserMessageBox &messageBox, const AppState &state, const QString &text)
{
    return [&messageBox, &state, text](const QString &, GalleryHost &gallery) {
        messageBox.showMessage(text, MsgStyle::Information, state.AppTitle);
        gallery.EnableDisableControls(true);
    };
}
