#pragma once

#include "base/roles/accountgate.h"
#include "client/clsfacebook.h"

// clsFacebook as start-up sees it. A failed sign-in ends the program inside
// CreateFacebookAccount, so start-up needs no answer from it.
class ClientAccountGate final : public AccountGate
{
public:
    explicit ClientAccountGate(clsFacebook &client) : m_client(client) {}
    StoredSignIn CheckStoredSignIn() override { return m_client.CheckStoredSignIn(); }
    Result<void> RemoveStoredSignIn() override { return m_client.RemoveStoredSignIn(); }
    void CreateFacebookAccount() override { m_client.CreateFacebookAccount(); }

private:
    clsFacebook &m_client;
};
