#pragma once

#include <functional>

struct AppState;

// Deletes DataFolder + "HTMLText/album.html" and ResourcesFolder + "refresh.html" permanently,
// without a word when they are missing.
void DeleteGeneratedFiles(const AppState &state);

// Ends the program with `code`: runs the registered clean-ups (last registered first), then ends
// the main event loop (QCoreApplication::exit) when only that loop runs below the caller, so the
// program unwinds through main; from start-up, a modal loop or a wait it leaves the process at
// once. Callers write `return` after it and do nothing more.
void EndProgram(int code = 0);
// Runs the program's main event loop until EndProgram (or anything else) ends it; its code.
int RunMainLoop();
void AtProgramEnd(std::function<void()> cleanup);
// Tests: replaces the ending (nullptr restores it).
void SetProgramEndHandler(std::function<void(int)> handler);
