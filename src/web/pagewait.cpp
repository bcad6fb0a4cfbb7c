#include "pagewait.h"
// Each wait connects with a local context object (the call's QObject or its event loop), so no
// lambda outlives the locals it reads by reference:
// clazy:excludeall=lambda-in-connect

#include "web/programpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

bool WriteAndLoadPage(ProgramPage *page, const QString &path, const QString &html, int limitMs,
                      QEventLoop::ProcessEventsFlags flags, QString *error)
{
    QFile file(path);
    if (!page || !QDir().mkpath(QFileInfo(path).absolutePath())
        || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(html.toUtf8() + "\r\n") < 0
        || !file.flush()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();

    QEventLoop loop;
    bool finished = false;
    bool loaded = false;
    const QMetaObject::Connection done = QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        finished = true;
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    page->load(QUrl::fromLocalFile(path));
    if (!finished)
        loop.exec(flags);
    QObject::disconnect(done);
    if (!loaded)
        *error = finished ? QStringLiteral("the page did not load") : QStringLiteral("the page did not load in time");
    return loaded;
}

std::optional<QVariant> WaitForPageAnswer(const std::function<void(std::function<void(const QVariant &)>)> &call,
                                          int limitMs, QEventLoop::ProcessEventsFlags flags, const QObject *stopWith)
{
    struct Answer
    {
        bool came = false;
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    call([answer](const QVariant &value) {
        answer->came = true;
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->came) {
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        if (stopWith)
            QObject::connect(stopWith, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec(flags);
    }
    answer->loop = nullptr;
    if (!answer->came)
        return std::nullopt;
    return answer->value;
}
