/*
 * Sends one HTTP request per clsFBCallback object, keeps the reply until it finishes, and turns it
 * into the Response signal. The connectivity operation also records in the shared access state
 * whether the service answered. FBCallbackSlot holds a requester's current object and, when
 * replacing it, disconnects, aborts and later deletes the previous one.
 */
#include "client/fbcallback.h"

#include "base/connectivity.h"
#include "base/roles/busyindicator.h"
#include "base/roles/internetprompt.h"

#include "base/waitwithoutinput.h"
#include "client/netaccess.h"
#include "client/serviceaccess.h"

#include <QNetworkReply>
#include <QUrl>

clsFBCallback::clsFBCallback(const ServiceAccess &access, QObject *parent) : QObject(parent), m_access(access)
{}

clsFBCallback::~clsFBCallback()
{
    // Aborting here keeps the reply's finished signal from calling into a destroyed object.
    abortRequest();
}

void clsFBCallback::abortRequest()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Cleared and disconnected before abort(), so that any finished signal the abort raises
    // produces no Response.
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

Result<void> clsFBCallback::Post(const QString &address, const QString &body, const QString &method,
                                 const QString &contentType, const QString &tag, bool asynchronous)
{
    m_method = method;
    m_tag = tag;
    const QString type = contentType.isEmpty() ? QStringLiteral("application/x-www-form-urlencoded") : contentType;
    // A reply still running on this object is dropped without an answer before the new one starts.
    abortRequest();

    const Result<QUrl> url = parseRequestAddress(address);
    if (!url)
        return url.failure();

    // The connectivity check skips the prompt, since its own answer is what sets
    // InternetAvailable.
    if (m_currentOperation != Connectivity && !m_access.connectivity.InternetAvailable) {
        // The requester may destroy this object while the modal prompt runs; the guarded pointer
        // tells whether it still exists.
        const QPointer<clsFBCallback> alive(this);
        if (m_access.busy)
            m_access.busy->closeBusy();
        if (m_access.internetPrompt)
            m_access.internetPrompt->showModal();
        if (!alive)
            return {}; // the requester let go of this request while the prompt was open
    }

    QNetworkReply *reply = startRequest(method, *url, type, body.toUtf8(), RequestLimits::from(m_access.state));
    m_reply = reply;
    // Connected before any wait, so an answer arriving during WaitWithoutInput still emits
    // Response before Post returns.
    connect(reply, &QNetworkReply::finished, this, &clsFBCallback::OnReadyStateChange);
    if (!asynchronous && !reply->isFinished())
        WaitWithoutInput(reply, &QNetworkReply::finished);
    return {};
}

void clsFBCallback::OnReadyStateChange()
{
    if (!m_reply || !m_reply->isFinished())
        return;
    // Taken out first, so a Response handler that calls Post or abortRequest on this object does
    // not touch this reply.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    const HttpAnswer answer = takeAnswer(reply);
    reply->deleteLater();
    if (m_currentOperation == Connectivity) {
        // The service answers 400 to "/me" without a token; anything else is no usable connection.
        m_access.connectivity.InternetAvailable = answer.status == 400;
        m_access.connectivity.refusedCertificate = answer.refusedCertificate;
    }
    Q_EMIT Response(answer.text(), m_method, m_currentOperation, m_tag);
}

void FBCallbackSlot::reset(clsFBCallback *next)
{
    // Passing the object already held changes nothing.
    if (clsFBCallback *previous = m_current; previous && previous != next) {
        QObject::disconnect(previous, nullptr, nullptr, nullptr);
        previous->abortRequest();
        // Later, not now: the previous object may be emitting the answer that led here.
        previous->deleteLater();
    }
    m_current = next;
}
