#pragma once

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/roles/signinwindow.h"
#include "base/roles/usermessagebox.h"
#include "client/clsfacebook.h"
#include "client/serviceaccess.h"

#include "testenv.h"

#include <QStringList>

#include <memory>

// A data folder with a fresh database opened as AppDatabase, endpoints pointing at a running local
// service, and stand-ins for the windows the sign-in calls.
class SignInFixture
{
public:
    explicit SignInFixture(const QStringList &serviceArgs = {});
    ~SignInFixture();

    // POST /_control/<what>?<query> on the service; the answer body.
    QByteArray control(const QString &what, const QString &query);
    // Rows of tblFacebook as "id|name|AccountType|IsFriend|strAccessToken".
    QStringList facebookRows() const;
    QString profileValue(const QString &uid, const QString &column) const;
    void addFriendRow(const QString &uid, const QString &name);

    // The windows a client made now calls.
    ClientWindows windows() { return ClientWindows{messageBox, nullptr, signInWindow, nullptr, &reporter}; }
    // Today's error log, empty when there is none.
    QString errorLog() const;

    std::unique_ptr<testenv::Service> service;
    AppState state;
    Connectivity connectivity;
    BrowsingState browsing;
    ServiceAccess access{state, connectivity};
    ErrorReporter reporter{state, nullptr, nullptr};
    UserMessageBox *messageBox = nullptr;
    SignInWindow *signInWindow = nullptr;
    int programEnds = 0;
    QList<int> endCodes; // the status of each ending
};

// Message boxes are recorded, never shown.
class RecordingMessageBox final : public UserMessageBox
{
public:
    MsgAnswer showMessage(const QString &text, MessageStyle style, const QString &title) override;
    QStringList texts;
    QList<int> styles;
};

// Plays the service's dialog over HTTP the way a user in the window would: loads the dialog address
// (the service checks client_id and redirect_uri) and answers it with "Allow" or "Cancel"; the
// result is where the service sends the browser. Like the real window it shows at most once, later
// calls answer the first one's address.
class ScriptedSignIn final : public SignInWindow
{
public:
    enum class Answer { Allow, Cancel, CloseWindow };
    explicit ScriptedSignIn(Answer answer) : m_answer(answer) {}
    QString showModal(const QString &dialogAddress, const QString &successAddress,
                      const QString &failedAddress) override;
    void allowAnotherSignIn() override { alreadyShown = false; }
    void setAnswer(Answer answer) { m_answer = answer; }

    int shown = 0;
    bool alreadyShown = false;
    QString resultAddress;
    int dialogStatus = 0;
    QString successAddress;
    QString failedAddress;

private:
    Answer m_answer;
};
