#include "network_idle.h"

#include "client/netaccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>

bool waitForNetworkIdle(int timeoutMs)
{
    const auto running = [] {
        // Replies are children of the manager until deleted. Not isRunning(): a reply only starts
        // at the next turn of the event loop, and until then it is not running yet either.
        const QList<QNetworkReply *> replies = networkManager().findChildren<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) { return !r->isFinished(); });
    };
    const bool idle = QTest::qWaitFor([&] { return !running(); }, timeoutMs);
    // What the last answers posted (a cancel at the next turn, a deletion) runs now.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return idle;
}
