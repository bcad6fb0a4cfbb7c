#include "signin_fixture.h"
#include "app_folder.h"

#include "base/errorreport.h"
#include "base/programend.h"
#include "store/connection.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUrlQuery>

namespace {

struct Reply
{
    int status = 0;
    QByteArray body;
    QString location;
};

Reply send(const QByteArray &method, const QUrl &url, const QByteArray &body = {})
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.location = QString::fromUtf8(reply->rawHeader("Location"));
    delete reply;
    return out;
}

} // namespace

SignInFixture::SignInFixture(const QStringList &serviceArgs) : service(std::make_unique<testenv::Service>(serviceArgs))
{
    PrepareAppFolder(state, service->base());
    SetProgramEndHandler([this](int code) {
        ++programEnds;
        endCodes << code;
    });
}

SignInFixture::~SignInFixture()
{
    SetProgramEndHandler(nullptr);
    QSqlDatabase::database(kAppDatabase).close();
    QSqlDatabase::removeDatabase(kAppDatabase);
}

QString SignInFixture::errorLog() const
{
    QFile log(state.DataFolder + QStringLiteral("log/") + ErrorLogFileName(QDate::currentDate()));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QByteArray SignInFixture::control(const QString &what, const QString &query)
{
    QUrl url(service->base() + QStringLiteral("/_control/") + what);
    url.setQuery(query);
    return send("POST", url).body;
}

QStringList SignInFixture::facebookRows() const
{
    QStringList rows;
    QSqlQuery query(AppDatabase());
    query.exec(QStringLiteral("SELECT strFaceBookID, strFullName, AccountType, IsFriend, strAccessToken "
                              "FROM tblFacebook ORDER BY strFaceBookID"));
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < 5; ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QString SignInFixture::profileValue(const QString &uid, const QString &column) const
{
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("SELECT %1 FROM tblFacebook WHERE strFaceBookID = ?").arg(column));
    query.addBindValue(uid);
    return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
}

void SignInFixture::addFriendRow(const QString &uid, const QString &name)
{
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType,"
                                 " IsFriend, strAccessToken) VALUES (?, ?, ?, 'user', 1, '')"));
    query.addBindValue(uid);
    query.addBindValue(name);
    query.addBindValue(name);
    EXPECT_TRUE(query.exec());
}

MsgAnswer RecordingMessageBox::showMessage(const QString &text, MessageStyle style, const QString &)
{
    texts << text;
    styles << style.flags();
    return MsgAnswer::OK;
}

QString ScriptedSignIn::showModal(const QString &dialogAddress, const QString &success, const QString &failed)
{
    if (alreadyShown)
        return resultAddress;
    ++shown;
    alreadyShown = true;
    successAddress = success;
    failedAddress = failed;
    const QUrl dialog(dialogAddress);
    const Reply page = send("GET", dialog);
    dialogStatus = page.status;
    resultAddress = dialogAddress;
    if (m_answer == Answer::CloseWindow || page.status != 200 || !page.body.contains("id=\"allow\""))
        return resultAddress;
    const QUrlQuery asked(dialog);
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("client_id"), asked.queryItemValue(QStringLiteral("client_id")));
    form.addQueryItem(QStringLiteral("redirect_uri"), asked.queryItemValue(QStringLiteral("redirect_uri")));
    form.addQueryItem(QStringLiteral("state"), QString());
    form.addQueryItem(QStringLiteral("decision"),
                      m_answer == Answer::Allow ? QStringLiteral("allow") : QStringLiteral("cancel"));
    QUrl confirm(dialog);
    confirm.setPath(QStringLiteral("/dialog/oauth/confirm"));
    confirm.setQuery(QString());
    const Reply answer = send("POST", confirm, form.toString(QUrl::FullyEncoded).toUtf8());
    if (answer.status == 302)
        resultAddress = answer.location;
    return resultAddress;
}
