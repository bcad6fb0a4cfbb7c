#pragma once

// The signed-in account as start-up sees it (the social-network client).
class AccountGate
{
public:
    virtual ~AccountGate() = default;
    // True when the database holds a user with a stored access token.
    virtual bool IsAuthoriseUserExist() = 0;
    // Runs the interactive sign-in and stores the signed-in user.
    virtual void CreateFacebookAccount() = 0;
};
