#include "pagesnapshot.h"

#include <QFile>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

void ReloadPageAsItStands(QWebEnginePage *page, const QString &path, const std::function<void()> &done)
{
    // The program's helper first parses rows a listing left for later; a page without it as it is.
    page->runJavaScript(
        QStringLiteral("window.kivra ? window.kivra.documentHtml() : document.documentElement.outerHTML"),
        QWebEngineScript::ApplicationWorld,
        [source = QPointer<QWebEnginePage>(page), path, done](const QVariant &html) {
            if (!source)
                return;
            QFile file(path);
            if (html.toString().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                done();
                return;
            }
            file.write(html.toString().toUtf8() + "\r\n");
            file.close();
            QObject::connect(
                source, &QWebEnginePage::loadFinished, source,
                [path, done] {
                    QFile::remove(path);
                    done();
                },
                Qt::SingleShotConnection);
            source->load(QUrl::fromLocalFile(path));
        });
}
