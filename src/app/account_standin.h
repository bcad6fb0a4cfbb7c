#pragma once

#include "app/roles.h"

// Stand-in for the social-network client until its sign-in is wired in: it knows whether the
// database holds a signed-in user, and it cannot sign anybody in.
class StandInAccountGate final : public AccountGate
{
public:
    bool IsAuthoriseUserExist() override;
    void CreateFacebookAccount() override;
};
