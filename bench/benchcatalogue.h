#pragma once
// The catalogue stored by the client's own update, for benchmarks that run it in a process of
// their own so that the measured run starts, as the program does, with the catalogue stored.

#include "benchsupport.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "client/clsfacebook.h"
#include "client/serviceaccess.h"
#include "store/connection.h"

#include <QEventLoop>

#include <cstdio>

namespace bench {

// 0 when the update completed, 1 otherwise (the reason on stderr).
inline int fillCatalogue(const AppState &state)
{
    if (const Result<void> opened = OpenDatabase(state.DatabasePath, kAppDatabase); !opened) {
        std::fprintf(stderr, "database: %s\n", qPrintable(opened.error()));
        return 1;
    }
    Connectivity connectivity;
    BrowsingState browsing;
    const ServiceAccess access{state, connectivity};
    clsFacebook client(access, ClientWindows{}, browsing);
    QuietCaller caller;
    client.objCallerForm(&caller);
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&client, &clsFacebook::AlbumUpdateCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QObject::connect(&client, &clsFacebook::AlbumUpdateCancelled, &loop, &QEventLoop::quit);
    client.GetAlbums();
    loop.exec();
    if (!completed)
        std::fprintf(stderr, "the catalogue update did not complete\n");
    return completed ? 0 : 1;
}

} // namespace bench
