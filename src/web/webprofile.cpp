#include "webprofile.h"

#include <QFile>
#include <QLoggingCategory>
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
