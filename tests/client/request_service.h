/*
 * Base fixture: it checks that a local service is running, points every endpoint at it and
 * shortens the request limits. fault and setting post a rule to the service's /_control paths and
 * assert a 200 answer; url builds addresses on the service base. Subclasses call this SetUp first
 * and may then change the limits.
 */
#pragma once

#include "base/appstate.h"
#include "base/connectivity.h"
#include "client/httpcall.h"
#include "client/serviceaccess.h"

#include "testenv.h"

#include <gtest/gtest.h>

// A running local service per test, and the time limits shortened so that its faults end quickly.
class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERT stops the test with the service's error text if the service did not start.
        ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
        state.requestTransferTimeoutMs = 2000;
        state.requestDeadlineMs = 6000;
        state.endpoints.graph = state.endpoints.fql = state.endpoints.web = service.base();
    }

    // Adds a fault rule, e.g. fault("kind=stall&path=/stall").
    void fault(const QString &rule)
    {
        const HttpAnswer a = SyncHttpRequest(state).call(QStringLiteral("POST"),
                                                         service.base() + QStringLiteral("/_control/fault?") + rule);
        ASSERT_EQ(a.status, 200) << a.text().toStdString();
    }
    void setting(const QString &pair)
    {
        const HttpAnswer a = SyncHttpRequest(state).call(QStringLiteral("POST"),
                                                         service.base() + QStringLiteral("/_control/settings?") + pair);
        ASSERT_EQ(a.status, 200) << a.text().toStdString();
    }
    QString url(const QString &path) const { return service.base() + path; }

    // Starts the service with "--no-cache" when the fixture is built, before SetUp runs.
    testenv::Service service{{QStringLiteral("--no-cache")}};
    AppState state;
    Connectivity connectivity;
    ServiceAccess access{state, connectivity};
};
