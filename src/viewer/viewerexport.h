#pragma once

#include <QString>

class QWidget;
class ShareExport;
class clsFacebook;
class ErrorReporter;
class InternetPrompt;
class ViewerActionHost;
enum class ViewerMenuAction;
struct AppState;
struct Connectivity;
struct PublishingState;

// What an export from the viewer works with; the program's wiring fills it.
struct ViewerExportParts
{
    const AppState &state;
    PublishingState &publishing;
    ErrorReporter &reporter;
    InternetPrompt *internetPrompt = nullptr;
    const Connectivity &connectivity;
    clsFacebook *client = nullptr; // the signed-in user, for the profile picture
};

// The share export of a viewer window: made on first use, a child of the window from then on.
ShareExport &ViewerShareExport(QWidget &viewer, const ViewerExportParts &parts);

// The viewer's "Create HTML Page" menu item `action`: the album's photos as the viewer holds them,
// through the share dialog into pages. One share export per viewer window, kept while it lives (it
// keeps the window's header alignment between exports).
void ExportViewerAlbum(ViewerActionHost &viewer, ViewerMenuAction action, const ViewerExportParts &parts);
