#include "programend.h"

#include "base/appstate.h"
#include "base/filehelpers.h"

#include <QList>

#include <cstdio>
#include <cstdlib>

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

void EndProgram(int code)
{
    if (handler()) {
        handler()(code);
        return;
    }
    const auto list = cleanups();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        (*it)();
    std::fflush(nullptr);
    // Leaving without unwinding: a modal loop or a half-done start-up below us must not go on, and
    // the toolkit's global objects are not torn down under live windows.
    std::_Exit(code);
}
