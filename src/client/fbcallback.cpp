#include "client/fbcallback.h"

#include "base/appstate.h"
#include "base/roles/busyindicator.h"
#include "base/roles/internetprompt.h"

#include "client/netaccess.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QUrl>

clsFBCallback::clsFBCallback(AppState &state, QObject *parent) : QObject(parent), m_state(state) {}

clsFBCallback::~clsFBCallback()
{
    abortRequest();
}

void clsFBCallback::abortRequest()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

bool clsFBCallback::Post(const QString &address, const QString &body, const QString &method,
                         const QString &contentType, const QString &tag, bool asynchronous,
                         QString *error)
{
    m_method = method;
    m_tag = tag;
    const QString type = contentType.isEmpty() ? QStringLiteral("application/x-www-form-urlencoded") : contentType;
    abortRequest();

    QUrl url;
    if (!parseRequestAddress(address, &url, error))
        return false;

    if (m_currentOperation != Connectivity && !m_state.InternetAvailable) {
        const QPointer<clsFBCallback> alive(this);
        if (m_state.busyIndicator)
            m_state.busyIndicator->closeBusy();
        if (m_state.internetPrompt)
            m_state.internetPrompt->showModal();
        if (!alive)
            return true; // the requester let go of this request while the prompt was open
    }

    QNetworkReply *reply = startRequest(method, url, type, body.toUtf8(), RequestLimits::from(m_state));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &clsFBCallback::OnReadyStateChange);
    if (!asynchronous && !reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void clsFBCallback::OnReadyStateChange()
{
    if (!m_reply || !m_reply->isFinished())
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    const HttpAnswer answer = takeAnswer(reply);
    reply->deleteLater();
    if (m_currentOperation == Connectivity) {
        // The service answers 400 to "/me" without a token; anything else is no usable connection.
        m_state.ConnectivityAnswered = true;
        m_state.InternetAvailable = answer.status == 400;
    }
    Q_EMIT Response(answer.text(), m_method, m_currentOperation, m_tag);
}

void FBCallbackSlot::reset(clsFBCallback *next)
{
    if (clsFBCallback *previous = m_current; previous && previous != next) {
        QObject::disconnect(previous, nullptr, nullptr, nullptr);
        previous->abortRequest();
        // Later, not now: the previous object may be emitting the answer that led here.
        previous->deleteLater();
    }
    m_current = next;
}
