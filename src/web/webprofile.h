#pragma once

#include <QString>

#include <memory>

class QWebEngineProfile;

// Owns the program's one off-the-record browser profile, shared by every view (no disk cache, no
// stored cookies). Made on first use, since starting the browser engine costs time a run without a
// page saves. It carries the injected script: qwebchannel.js plus the program's bridge, at document
// creation, in the isolated application world, main frame only.
// Every page and view must be deleted before this owner.
class WebProfile final
{
public:
    WebProfile();
    ~WebProfile();
    WebProfile(const WebProfile &) = delete;
    WebProfile &operator=(const WebProfile &) = delete;

    QWebEngineProfile *profile();
    bool isCreated() const { return m_profile != nullptr; }

    // The script the profile injects; empty (with a logged warning) when a part is missing.
    static QString injectedScript();

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
};
