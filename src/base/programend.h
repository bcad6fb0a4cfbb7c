#pragma once

#include <functional>

struct AppState;

// Deletes DataFolder + "HTMLText/album.html" and ResourcesFolder + "refresh.html" permanently,
// without a word when they are missing.
void DeleteGeneratedFiles(const AppState &state);

// Ends the program at once with `code`: runs the registered clean-ups (last registered first) and
// leaves the process, so nothing after the call runs. Callers still write `return` after it,
// because a test may replace the ending with one that returns.
void EndProgram(int code = 0);
void AtProgramEnd(std::function<void()> cleanup);
// Tests: replaces the ending (nullptr restores it).
void SetProgramEndHandler(std::function<void(int)> handler);
