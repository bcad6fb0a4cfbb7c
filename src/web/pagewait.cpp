/*
 * Two blocking helpers built on WaitForFinish. One writes a page's markup to a file and waits
 * until the page has loaded it. The other waits for the answer of an asynchronous page call. Each
 * keeps its result in a shared_ptr that the callbacks copy, so a callback firing after the wait
 * has returned still writes to live memory rather than to this function's frame.
 */
#include "pagewait.h"

#include "base/eventwait.h"
#include "web/programpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <memory>

Result<void> WriteAndLoadPage(ProgramPage *page, const QString &path, const QString &html, int limitMs,
                              QEventLoop::ProcessEventsFlags flags)
{
    QFile file(path);
    // A null page is rejected before any file is written.
    if (!page || !QDir().mkpath(QFileInfo(path).absolutePath())
        || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(html.toUtf8() + "\r\n") < 0
        || !file.flush())
        return Failure{QStringLiteral("%1: %2").arg(path, file.errorString())};
    file.close();

    // Shared with the wait's connection, which may outlive neither the wait nor this frame.
    auto loaded = std::make_shared<bool>(false);
    const bool finished = WaitForFinish(
        [page, &path, loaded](QObject *context, const WaitFinish &finish) {
            // The wait's context is the receiver, so the connection ends with the wait. A failed
            // load still finishes the wait, with loaded false.
            QObject::connect(page, &QWebEnginePage::loadFinished, context, [loaded, finish](bool ok) {
                *loaded = ok;
                finish();
            });
            page->load(QUrl::fromLocalFile(path));
        },
        limitMs, flags, page);
    // The wait's return tells a load that finished badly from one that ran out of time.
    if (!*loaded)
        return Failure{finished ? QStringLiteral("the page did not load")
                                : QStringLiteral("the page did not load in time")};
    return {};
}

std::optional<QVariant> WaitForPageAnswer(const std::function<void(std::function<void(const QVariant &)>)> &call,
                                          int limitMs, QEventLoop::ProcessEventsFlags flags, const QObject *stopWith)
{
    // The answer may come after the time limit, when this frame is gone: it reaches only shared state.
    auto answer = std::make_shared<std::optional<QVariant>>();
    WaitForFinish(
        [&call, answer](QObject *, const WaitFinish &finish) {
            call([answer, finish](const QVariant &value) {
                *answer = value;
                finish();
            });
        },
        limitMs, flags, stopWith);
    // Empty when the limit passed, or stopWith went, before any answer came.
    return *answer;
}
