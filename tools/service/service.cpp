/*
 * Routes each request of the emulated service to one family of handlers and keeps the data set,
 * token book and picture maker in step. start records the base address before rebuild, because the
 * generated data set embeds addresses under it, then issues the sample token once. answer sends
 * control paths and the FQL method to their handlers first, then offers the request to files,
 * graph and web in that order; the first one to set handled wins, and anything left gets a 404
 * page.
 */
#include "service.h"

#include "webpages.h"

Service::Service(const DataSetConfig &config, const ServiceSettings &settings) : m_config(config), m_settings(settings)
{}

Service::~Service() = default;

bool Service::start(const QString &base, QString *error)
{
    m_base = base;
    if (!rebuild(m_config, error))
        return false;
    if (m_sampleToken.isEmpty())
        m_sampleToken = m_tokens.issue(m_database.facts().me.uid);
    return true;
}

bool Service::rebuild(const DataSetConfig &config, QString *error)
{
    if (!m_database.build(config, m_base, error))
        return false;
    m_config = config;
    m_images =
        std::make_unique<ImageMaker>(m_settings.cacheDir, config.fingerprint(), qint64(m_settings.photoKib) * 1024);
    return true;
}

void Service::setSampleToken(const QString &token)
{
    m_sampleToken = token;
    // The token is bound to the signed-in user's uid, or to a fixed fallback uid while the data
    // set has none (uid 0).
    m_tokens.adopt(token, m_database.facts().me.uid ? m_database.facts().me.uid : 100001234567890LL);
}

ServiceAnswer Service::answer(const ServiceRequest &request)
{
    if (request.path.startsWith(QLatin1String("/_control/")))
        return control(request);
    if (request.path == QLatin1String("/method/fql.query"))
        return fql(request);
    bool handled = false;
    ServiceAnswer result = files(request, &handled);
    if (handled)
        return result;
    result = graph(request, &handled);
    if (handled)
        return result;
    result = web(request, &handled);
    if (handled)
        return result;
    return ServiceAnswer::html(404, webpages::plain(QStringLiteral("Not found"),
                                                    {QStringLiteral("Nothing is served at %1.").arg(request.path)}));
}

QString requestToken(const ServiceRequest &request)
{
    bool found = false;
    const QString token = formValue(request.params(), QStringLiteral("access_token"), &found);
    // The access_token parameter wins whenever it is present, so an Authorization header is then
    // not looked at.
    if (found)
        return token;
    const QByteArray authorization = request.header("Authorization").trimmed();
    // Scheme names are matched case-sensitively together with their trailing space; the header is
    // trimmed first, so "Bearer abc " yields "abc".
    for (const char *scheme : {"OAuth ", "Bearer "}) {
        if (authorization.startsWith(scheme))
            return QString::fromUtf8(authorization.mid(qstrlen(scheme)).trimmed());
    }
    return {};
}
