#pragma once

#include "base/appstate.h"
#include "store/connection.h"
#include "store/provision.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QDir>

// Points `state` at a fresh data folder whose new database is open as AppDatabase, and every
// endpoint at the local service at `serviceBase`.
inline void PrepareAppFolder(AppState &state, const QString &serviceBase)
{
    const QString folder = testenv::makeDir(QStringLiteral("kivra")) + QLatin1Char('/');
    state.DataFolder = folder;
    state.ResourcesFolder = folder + QStringLiteral("Resources/");
    state.DatabasePath = folder + QStringLiteral("Data/KivraPhoto.db");
    QDir().mkpath(state.ResourcesFolder);
    QDir().mkpath(folder + QStringLiteral("Data"));
    Result<void> ready = CreateDatabaseFile(state.DatabasePath);
    if (ready)
        ready = OpenDatabase(state.DatabasePath, kAppDatabase);
    if (!ready)
        ADD_FAILURE() << "database: " << ready.error().toStdString();
    state.endpoints.web = state.endpoints.graph = state.endpoints.fql = state.endpoints.staticContent = serviceBase;
}
