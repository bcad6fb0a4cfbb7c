#include "pagefile.h"

#include "web/programpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

bool WriteAndLoadPage(ProgramPage *page, const QString &path, const QString &html, int limitMs,
                      QEventLoop::ProcessEventsFlags flags, QString *error)
{
    QFile file(path);
    if (!page || !QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(html.toUtf8() + "\r\n") < 0 || !file.flush()) {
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
