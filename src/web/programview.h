#pragma once

class ProgramPage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

// A view for a program page: no context menu, no drops (a dropped file would open in a new
// page), showing a fresh ProgramPage on `profile`. The page belongs to the view.
QWebEngineView *CreateProgramView(QWebEngineProfile *profile, QWidget *parent);
// The view's page as a ProgramPage (null when it shows another kind of page).
ProgramPage *ProgramPageOf(QWebEngineView *view);
