#include "programend.h"

#include "base/appstate.h"
#include "base/eventbudget.h"
#include "base/filehelpers.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

QList<std::function<void()>> &cleanups()
{
    static QList<std::function<void()>> list;
    return list;
}

std::function<void(int)> &handler()
{
    static std::function<void(int)> h;
    return h;
}

} // namespace

void DeleteGeneratedFiles(const AppState &state)
{
    ShellDelete(state.DataFolder + QStringLiteral("HTMLText/album.html"), false);
    ShellDelete(state.ResourcesFolder + QStringLiteral("refresh.html"), false);
}

void AtProgramEnd(std::function<void()> cleanup)
{
    cleanups().append(std::move(cleanup));
}

void SetProgramEndHandler(std::function<void(int)> h)
{
    handler() = std::move(h);
}

namespace {

bool g_mainLoopRuns = false;

// True when nothing but the main event loop runs below the caller on the window thread.
bool onlyMainLoopBelow()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return g_mainLoopRuns && app && QThread::currentThread() == app->thread()
           && QThread::currentThread()->loopLevel() == 1 && !PendingEventsRunning();
}

} // namespace

int RunMainLoop()
{
    g_mainLoopRuns = true;
    const int code = QCoreApplication::exec();
    g_mainLoopRuns = false;
    return code;
}

void EndProgram(int code)
{
    if (handler()) {
        handler()(code);
        return;
    }
    // Clean-ups run once, however often the ending is asked for before the loop has ended.
    const auto list = std::exchange(cleanups(), {});
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        (*it)();
    std::fflush(nullptr);
    if (onlyMainLoopBelow()) {
        // The usual ending: the main loop ends, the windows and the wiring go in order, and main
        // returns the code.
        QCoreApplication::exit(code);
        return;
    }
    // Leaving without unwinding: below us is start-up that has not reached the main loop, a modal
    // loop, a wait or a piece of work running window events, and none of them may go on once the
    // user has chosen to leave; their callers were not written to carry on after the ending.
    std::_Exit(code);
}
