#pragma once

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

// Small synchronous helpers over the asynchronous page: fine in tests, never in a bridge slot.
namespace webtest {

inline bool loadSync(QWebEnginePage *page, const QUrl &url)
{
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(url);
    if (!finished.wait(20000))
        return false;
    return finished.last().value(0).toBool();
}

inline QString writePage(const QString &path, const QString &html)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(html.toUtf8());
    return path;
}

// Runs in the page's own world unless told otherwise.
inline QVariant evaluate(QWebEnginePage *page, const QString &script, quint32 world = QWebEngineScript::MainWorld)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, world, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << "no result of " << script.toStdString();
    return result;
}

} // namespace webtest
