#pragma once

#include <QEventLoop>
#include <QString>

class ProgramPage;

// Writes a program page's text to `path` (one line, CR LF after it; its folder made when missing)
// and loads that file in `page`, waiting at most `limitMs` while events run as `flags` allow. False
// with the reason when the file could not be written or the page did not load (in time).
bool WriteAndLoadPage(ProgramPage *page, const QString &path, const QString &html, int limitMs,
                      QEventLoop::ProcessEventsFlags flags, QString *error);
