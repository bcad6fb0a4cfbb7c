#pragma once

#include <QString>

#include <functional>

class ProgramPage;

// Loads `page` anew from a copy of what it shows now (its document as it stands, script changes
// included), written to `path`: its pictures are fetched again, its place in the catalogue kept.
// `done` is called once, when the copy has loaded or could not be made; the copy is then removed.
// Nothing is called when the page goes first.
void ReloadPageAsItStands(ProgramPage *page, const QString &path, const std::function<void()> &done);
