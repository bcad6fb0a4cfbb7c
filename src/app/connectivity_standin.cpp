/*
 * Probes connectivity with a token-less GET of the graph address plus /me, limited by a timeout.
 * When the reply finishes, the state records whether the status was 400 and that an answer came.
 */
#include "connectivity_standin.h"

#include "app/appstate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

StandInConnectivityProbe::StandInConnectivityProbe(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

void StandInConnectivityProbe::send(AppState &state)
{
    QNetworkRequest request(QUrl(state.endpoints.graph + QStringLiteral("/me")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    // The transfer timeout measures inactivity only; this bounds a trickling answer as well.
    QTimer::singleShot(m_timeoutMs, reply, &QNetworkReply::abort);
    // state is captured by reference and must outlive the reply.
    connect(reply, &QNetworkReply::finished, this, [reply, &state] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted or failed request has no HTTP status, so toInt gives 0 and it counts as not
        // connected.
        state.InternetAvailable = status == 400;
        state.ConnectivityAnswered = true;
        reply->deleteLater();
    });
}
