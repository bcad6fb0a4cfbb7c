#include "client/connectivityprobe.h"

#include "base/appstate.h"

void GraphConnectivityProbe::send(AppState &state)
{
    auto *request = new clsFBCallback(state);
    request->setCurrentOperation(clsFBCallback::Connectivity);
    m_request.reset(request);
    // The answer has done its work inside the request object; release it afterwards.
    QObject::connect(request, &clsFBCallback::Response, request, [this] { m_request.reset(nullptr); });
    QString error;
    if (!request->Post(state.endpoints.graph + QStringLiteral("/me"), {}, QStringLiteral("GET"), {}, {}, true, &error)) {
        m_request.reset(nullptr);
        state.ConnectivityAnswered = true;
        state.InternetAvailable = false;
    }
}
