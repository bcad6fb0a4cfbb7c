#pragma once

#include <QString>
#include <QStringList>

struct SampleUser;

// The web site's pages. Every value from a request is escaped before it goes into a page.
namespace webpages {

QString escape(const QString &text);

struct SignInForm
{
    QString clientId;
    QString redirectUri;
    QString state;
    QString scope;
    QString display;
};

// The OAuth dialog: the signed-in sample user, the permissions asked for, "Allow" and "Cancel"
// (buttons with the ids "allow" and "cancel" posting to /dialog/oauth/confirm).
QString signIn(const SampleUser &user, const QString &pictureUrl, const SignInForm &form);
// A plain page: a heading and paragraphs of text.
QString plain(const QString &title, const QStringList &paragraphs);

} // namespace webpages
