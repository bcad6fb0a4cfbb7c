/*
 * Takes the page's current markup through its documentHtml helper, writes it to a file, and loads
 * that file back into the same page.
 */
#include "pagesnapshot.h"

#include "programpage.h"

#include <QFile>
#include <QPointer>
#include <QUrl>

void ReloadPageAsItStands(ProgramPage *page, const QString &path, const std::function<void()> &done)
{
    // The helper's markup has every row, also those a listing left for the page to parse later.
    page->documentHtml([source = QPointer<ProgramPage>(page), path, done](const QVariant &html) {
        // The page was destroyed while the helper ran, so nothing is written and done is not
        // called.
        if (!source)
            return;
        QFile file(path);
        // No markup, or a file that will not open, ends with done and no reload.
        if (html.toString().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            done();
            return;
        }
        file.write(html.toString().toUtf8() + "\r\n");
        file.close();
        // Single-shot, so later loads of this page neither remove the file again nor call done
        // twice.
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
