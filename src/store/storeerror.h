#pragma once

#include <QString>

// A failure of the store, in the shape the error reporter takes.
struct StoreError
{
    int number = 0; // SQLite's result code where SQLite failed, else a file error code
    QString description;
    QString source;
};
