/*
 * Checks the address, starts a bodiless form-encoded request under the state's limits, waits for
 * the reply unless it has already finished, and turns it into the answer; the reply is deleted on
 * return.
 */
#include "client/httpcall.h"

#include "base/appstate.h"
#include "base/waitwithoutinput.h"

#include <QNetworkReply>
#include <QUrl>

#include <memory>

HttpAnswer SyncHttpRequest::call(const QString &method, const QString &address)
{
    HttpAnswer answer;
    const Result<QUrl> url = parseRequestAddress(address);
    if (!url) {
        answer.errorText = url.error();
        return answer;
    }

    const std::unique_ptr<QNetworkReply> reply(startRequest(
        method, *url, QStringLiteral("application/x-www-form-urlencoded"), {}, RequestLimits::from(m_state)));
    if (!reply->isFinished())
        WaitWithoutInput(reply.get(), &QNetworkReply::finished);
    return takeAnswer(reply.get());
}
