/*
 * Builds web views preset for program pages and recovers their ProgramPage; the page is parented
 * to its view, so deleting the view deletes it.
 */
#include "programview.h"

#include "programpage.h"

#include <QWebEngineView>

QWebEngineView *CreateProgramView(QWebEngineProfile *profile, QWidget *parent)
{
    auto *view = new QWebEngineView(parent);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setAcceptDrops(false);
    view->setPage(new ProgramPage(profile, view));
    return view;
}

ProgramPage *ProgramPageOf(QWebEngineView *view)
{
    return view ? qobject_cast<ProgramPage *>(view->page()) : nullptr;
}
