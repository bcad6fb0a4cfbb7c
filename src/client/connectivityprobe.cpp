/*
 * Sends a token-less Graph "/me" request through a fresh request object held in m_request, then
 * tells the caller whether the connection is usable, as recorded in the shared connectivity state.
 */
#include "client/connectivityprobe.h"

#include "base/appstate.h"
#include "client/serviceaccess.h"

void GraphConnectivityProbe::send(std::function<void(bool available)> answered)
{
    auto *request = new clsFBCallback(m_access);
    request->setCurrentOperation(clsFBCallback::Connectivity);
    m_request.reset(request);
    QObject::connect(request, &clsFBCallback::Response, request, [this, answered] {
        // The answer has done its work inside the request object; release it afterwards.
        m_request.reset(nullptr);
        answered(m_access.connectivity.InternetAvailable);
    });
    // A Post that fails at once emits no Response, so the caller is answered here.
    if (!request->Post(m_access.state.endpoints.graph + QStringLiteral("/me"), {}, QStringLiteral("GET"), {}, {})) {
        m_request.reset(nullptr);
        m_access.connectivity.InternetAvailable = false;
        answered(false);
    }
}
