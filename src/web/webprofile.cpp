#include "webprofile.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
Q_LOGGING_CATEGORY(lcProfile, "kivra.web.profile")

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcProfile) << "cannot read" << path << file.errorString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Settings the browser engine reads once, when it starts with the first profile. Each window keeps
// its own renderer process: with one shared renderer the viewer's page waited behind the gallery's
// (measured: the viewer opened in 7 to 17 s instead of 2 s after Show All), for about 20 MiB saved.
void prepareEngine()
{
    // The program's pages (thumbnails, text, tables) draw in software: with GPU drawing, every
    // window holds several full-size GL buffers in the program's own process (measured with the
    // viewer maximised on 1920x1080: about 45 MiB more per window). A backend chosen in the
    // environment wins.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
} // namespace

WebProfile::WebProfile() = default;

WebProfile::~WebProfile() = default;

QString WebProfile::injectedScript()
{
    Q_INIT_RESOURCE(web);
    const QString channel = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    const QString bridge = readResource(QStringLiteral(":/kivra/web/bridge.js"));
    if (channel.isEmpty() || bridge.isEmpty())
        return {};
    return channel + QLatin1Char('\n') + bridge;
}

QWebEngineProfile *WebProfile::profile()
{
    if (m_profile)
        return m_profile.get();
    prepareEngine();
    m_profile = std::make_unique<QWebEngineProfile>(); // no storage name: off the record
    const QString source = injectedScript();
    if (source.isEmpty())
        return m_profile.get(); // pages work, without the bridge; the cause is logged
    QWebEngineScript script;
    script.setName(QStringLiteral("kivra-bridge"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    m_profile->scripts()->insert(script);
    return m_profile.get();
}
