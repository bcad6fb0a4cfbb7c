// The control endpoint tests and scripts use to change the service while it runs.

#include "service.h"

namespace {

ServiceAnswer text(int status, const QString &body)
{
    return ServiceAnswer::bytes(status, "text/plain; charset=utf-8", body.toUtf8());
}

} // namespace

ServiceAnswer Service::control(const ServiceRequest &request)
{
    const FormPairs params = request.params();
    // Assumes the path starts with "/_control/", so "/_control/stats" gives "stats".
    const QString what = request.path.mid(int(qstrlen("/_control/")));
    const bool change = request.method == "POST";
    QString error;
    // DELETE clears every rule, POST adds one, and any other method only lists them. Each case
    // answers with the current description.
    if (what == QLatin1String("fault")) {
        if (request.method == "DELETE") {
            m_faults.clear();
        } else if (change) {
            const std::optional<FaultRule> rule = FaultRule::fromPairs(params, &error);
            if (!rule)
                return text(400, error + QLatin1Char('\n'));
            m_faults.add(*rule);
        }
        return text(200, m_faults.describe());
    }
    if (what == QLatin1String("settings") && change) {
        // Each pair is checked and applied in turn, so pairs before a rejected one stay applied
        // when the 400 comes back. The accepted values are cancel failure or redirect, authorized
        // 1 or 0, fql_error_status 200 or 400, and a positive revoke_after.
        for (const auto &[key, value] : params) {
            if (key == QLatin1String("cancel")
                && (value == QLatin1String("failure") || value == QLatin1String("redirect")))
                m_settings.cancelToFailure = value == QLatin1String("failure");
            else if (key == QLatin1String("authorized") && (value == QLatin1String("1") || value == QLatin1String("0")))
                m_settings.alreadyAuthorized = value == QLatin1String("1");
            else if (key == QLatin1String("fql_error_status")
                     && (value == QLatin1String("200") || value == QLatin1String("400")))
                m_settings.fqlErrorStatus = value.toInt();
            else if (key == QLatin1String("revoke_after") && value.toInt() > 0)
                m_settings.revokeAfterPhotos = value.toInt();
            else
                return text(400, QStringLiteral("unknown setting %1=%2\n").arg(key, value));
        }
        // Reached only when every pair was accepted.
        return text(200, QStringLiteral("ok\n"));
    }
    if (what == QLatin1String("token") && change)
        return text(200, m_tokens.issue(m_database.facts().me.uid) + QLatin1Char('\n'));
    if (what == QLatin1String("hostile") && change) {
        // Works on a copy of the running config, so a rejected parameter returns before any
        // rebuild. Every parameter must be named kind.
        DataSetConfig config = m_config;
        for (const auto &[key, value] : params) {
            if (key != QLatin1String("kind") || !config.addHostile(value, &error))
                return text(400,
                            (error.isEmpty() ? QStringLiteral("unknown parameter ") + key : error) + QLatin1Char('\n'));
        }
        if (!rebuild(config, &error))
            return text(500, error + QLatin1Char('\n'));
        return text(200, QStringLiteral("ok\n"));
    }
    // Any method reads the counters. cache_failures is 0 when no image maker exists.
    if (what == QLatin1String("stats")) {
        const GeneratedFacts &facts = m_database.facts();
        return text(200, QStringLiteral("users=%1\npages=%2\nalbums=%3\nphotos=%4\ncache_failures=%5\n"
                                        "photo_answers=%6\nphoto_partial=%7\ntoken_refusals=%8\n")
                             .arg(facts.users)
                             .arg(facts.pages)
                             .arg(facts.albums)
                             .arg(facts.photos)
                             .arg(m_images ? m_images->cacheFailures() : 0)
                             .arg(m_photoAnswers)
                             .arg(m_photoPartial)
                             .arg(m_tokenRefusals));
    }
    // This also covers known names used with the wrong method, such as GET on settings.
    return text(404, QStringLiteral("unknown control %1 %2\n").arg(QString::fromLatin1(request.method), request.path));
}
