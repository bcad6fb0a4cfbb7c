#pragma once

#include "datasetconfig.h"
#include "faults.h"
#include "service.h"

#include <QList>
#include <QString>
#include <QStringList>

// Everything the command line sets.
struct ServiceOptions
{
    DataSetConfig config;
    ServiceSettings settings;
    QList<FaultRule> faults;
    quint16 port = 0;
    QString endpointsPath;
    QString token;
    bool verbose = false;
    bool exitWhenReady = false;
};

enum class ParseResult { Run, Exit, Error };

// Reads `arguments` (argv, program name first). `message` gets the help text (Exit) or the
// error (Error).
ParseResult parseServiceOptions(const QStringList &arguments, ServiceOptions *options, QString *message);

// Writes the endpoints.ini that points the program at `base` (every key but "site").
bool writeEndpointsFile(const QString &path, const QString &base, QString *error);
