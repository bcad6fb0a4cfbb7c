// The web site: the OAuth dialog and the plain pages its flows and links end at.

#include "service.h"

#include "webpages.h"

#include <QSqlQuery>
#include <QUrl>

namespace {

// An absolute http(s) address without its fragment, or empty when `text` is not one.
QString redirectTarget(const QString &text)
{
    // StrictMode makes QUrl reject malformed text instead of guessing; a relative path, or an
    // address with no host or a scheme other than http or https, yields an empty string.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    QString target = text;
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        target.truncate(hash);
    return target;
}

// Every dialog rejection is a 400 plain page with the heading Error and the message as its only
// paragraph.
ServiceAnswer dialogError(const QString &text)
{
    return ServiceAnswer::html(400, webpages::plain(QStringLiteral("Error"), {text}));
}

// Looks up a display name among users first, then pages, in one UNION ALL query, and the first row
// wins. Text that is not a number binds as 0. No match or a failed query gives an empty string,
// which the caller treats as not found.
QString nameOf(const ServiceDatabase &db, const QString &id)
{
    QSqlQuery query(db.reader());
    query.prepare(
        QStringLiteral("SELECT name FROM \"user\" WHERE uid = ? UNION ALL SELECT name FROM page WHERE page_id = ?"));
    query.bindValue(0, id.toLongLong());
    query.bindValue(1, id.toLongLong());
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

} // namespace

// Picks the page by an exact match on the path; the query string plays no part in the choice.
// *handled is set first, so each matching branch returns with it true. Only the fall-through at
// the end clears it, which lets the caller go on to its 404.
ServiceAnswer Service::web(const ServiceRequest &request, bool *handled)
{
    *handled = true;
    // Parameters are parsed once and shared by the sharer, profile and album/photo branches; the
    // OAuth routes parse their own.
    const FormPairs params = request.params();
    const QString &path = request.path;
    if (path == QLatin1String("/dialog/oauth"))
        return oauthDialog(request);
    if (path == QLatin1String("/dialog/oauth/confirm"))
        return oauthConfirm(request);
    if (path == QLatin1String("/connect/login_success.html"))
        return ServiceAnswer::html(
            200, webpages::plain(
                     QStringLiteral("Success"),
                     {QStringLiteral("SECURITY WARNING: Please treat the URL above as you would your password and "
                                     "do not share it with anyone.")}));
    if (path == QLatin1String("/login_failure.html"))
        return ServiceAnswer::html(
            200, webpages::plain(QStringLiteral("Login failed"), {QStringLiteral("The sign-in did not complete.")}));
    // The u and t parameters are shown as given, each after its label.
    if (path == QLatin1String("/sharer/sharer.php"))
        return ServiceAnswer::html(
            200, webpages::plain(QStringLiteral("Share a link"),
                                 {QStringLiteral("Link: ") + formValue(params, QStringLiteral("u")),
                                  QStringLiteral("Title: ") + formValue(params, QStringLiteral("t"))}));
    if (path == QLatin1String("/profile.php")) {
        const QString id = formValue(params, QStringLiteral("id"));
        const QString name = nameOf(m_database, id);
        // An unknown id still gets a page: status 404 with the heading Profile not found, while
        // the paragraph repeats the id as it was sent.
        return ServiceAnswer::html(name.isEmpty() ? 404 : 200,
                                   webpages::plain(name.isEmpty() ? QStringLiteral("Profile not found") : name,
                                                   {QStringLiteral("Profile ") + id}));
    }
    if (path == QLatin1String("/album.php") || path == QLatin1String("/photo.php")) {
        // One branch serves both paths. album.php reads the album name and photo.php the photo
        // caption, each keyed by the fbid parameter taken as an object id.
        const bool album = path == QLatin1String("/album.php");
        QSqlQuery query(m_database.reader());
        query.prepare(album ? QStringLiteral("SELECT name FROM album WHERE object_id = ?")
                            : QStringLiteral("SELECT caption FROM photo WHERE object_id = ?"));
        query.bindValue(0, formValue(params, QStringLiteral("fbid")).toLongLong());
        // A failed query and an unknown id give the same answer: a 404 with no paragraphs.
        if (!query.exec() || !query.next())
            return ServiceAnswer::html(404, webpages::plain(QStringLiteral("Not found"), {}));
        return ServiceAnswer::html(200, webpages::plain(album ? QStringLiteral("Album") : QStringLiteral("Photo"),
                                                        {query.value(0).toString()}));
    }
    // The root page summarises the data set from the facts recorded when it was built, so it runs
    // no query.
    if (path == QLatin1String("/")) {
        const GeneratedFacts &facts = m_database.facts();
        return ServiceAnswer::html(
            200, webpages::plain(QStringLiteral("Local photo network service"),
                                 {QStringLiteral("Signed-in user: %1 (%2)").arg(facts.me.name).arg(facts.me.uid),
                                  QStringLiteral("%1 people, %2 pages, %3 albums, %4 photos.")
                                      .arg(facts.users)
                                      .arg(facts.pages)
                                      .arg(facts.albums)
                                      .arg(facts.photos)}));
    }
    *handled = false;
    // An empty answer; the caller uses it only when *handled is true, which it is not here.
    return {};
}

// Shows the sign-in page for a token request after three checks, in this order: client_id must
// equal the configured app id, redirect_uri must pass redirectTarget, and response_type must be
// token. The first check that fails decides the error page.
ServiceAnswer Service::oauthDialog(const ServiceRequest &request)
{
    const FormPairs params = request.params();
    webpages::SignInForm form{formValue(params, QStringLiteral("client_id")),
                              formValue(params, QStringLiteral("redirect_uri")),
                              formValue(params, QStringLiteral("state")), formValue(params, QStringLiteral("scope")),
                              formValue(params, QStringLiteral("display"))};
    if (form.clientId != m_settings.appId)
        return dialogError(QStringLiteral("Invalid App ID: %1").arg(form.clientId));
    if (redirectTarget(form.redirectUri).isEmpty())
        return dialogError(QStringLiteral("Invalid redirect_uri: %1").arg(form.redirectUri));
    if (formValue(params, QStringLiteral("response_type")) != QLatin1String("token"))
        return dialogError(QStringLiteral("This dialog only hands out tokens: response_type must be token."));
    const GeneratedFacts &facts = m_database.facts();
    // With alreadyAuthorized set, the page is skipped: the browser goes straight to the redirect
    // target with a newly issued token for the signed-in user in the fragment.
    if (m_settings.alreadyAuthorized) {
        // redirectTarget runs again to get the form without a fragment; toEncoded percent-encodes
        // it so the fragment bytes can be appended directly.
        const QByteArray target = QUrl(redirectTarget(form.redirectUri)).toEncoded();
        return ServiceAnswer::redirect(target + "#access_token=" + m_tokens.issue(facts.me.uid).toUtf8()
                                       + "&expires_in=0");
    }
    // The form's values are handed to the page; oauthConfirm checks client_id and redirect_uri
    // again rather than relying on this check.
    return ServiceAnswer::html(200, webpages::signIn(facts.me, facts.me.picSquare, form));
}

// Handles the dialog's answer. It repeats the client_id and redirect_uri checks because this
// request arrives on its own, then branches on decision: allow issues a token, and any other value
// counts as a denial.
ServiceAnswer Service::oauthConfirm(const ServiceRequest &request)
{
    const FormPairs params = request.params();
    if (formValue(params, QStringLiteral("client_id")) != m_settings.appId)
        return dialogError(QStringLiteral("Invalid App ID."));
    const QString targetText = redirectTarget(formValue(params, QStringLiteral("redirect_uri")));
    if (targetText.isEmpty())
        return dialogError(QStringLiteral("Invalid redirect_uri."));
    const QByteArray target = QUrl(targetText).toEncoded();
    const QString state = formValue(params, QStringLiteral("state"));
    // An empty state adds nothing, so no bare state= is sent; otherwise it is form-encoded and
    // comes last in both the token and the denial redirects.
    const QByteArray stateSuffix = state.isEmpty() ? QByteArray() : "&state=" + encodeFormValue(state);
    if (formValue(params, QStringLiteral("decision")) == QLatin1String("allow")) {
        const QString token = m_tokens.issue(m_database.facts().me.uid);
        return ServiceAnswer::redirect(target + "#access_token=" + token.toUtf8() + "&expires_in=0" + stateSuffix);
    }
    // With cancelToFailure set, a denial goes to the service's own failure page under m_base
    // instead of back to the app.
    if (m_settings.cancelToFailure)
        return ServiceAnswer::redirect(m_base.toUtf8() + "/login_failure.html");
    return ServiceAnswer::redirect(target + (target.contains('?') ? "&" : "?")
                                   + "error_reason=user_denied&error=access_denied"
                                     "&error_description=The+user+denied+your+request."
                                   + stateSuffix);
}
