#pragma once

#include "base/roles/callerwindow.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class EventGapProbe;

class clsFacebook;
class ErrorReporter;
class GalleryHost;
class InternetPrompt;
class UpdateProgressPanel;
class UserMessageBox;
struct BrowserSession;
struct Connectivity;

// What the update workflow works with; the main window's wiring fills it.
struct UpdateWorkflowParts
{
    BrowserSession *session = nullptr;
    GalleryHost *gallery = nullptr;
    UserMessageBox *messageBox = nullptr;
    Connectivity *connectivity = nullptr;
    InternetPrompt *internetPrompt = nullptr;
    ErrorReporter *reporter = nullptr;
    QString appTitle = QStringLiteral("Kivra");
};

// The album update as the user sees it: the start-up check, the manual update with its question,
// the progress panel while the client works (this object is the client's caller window then),
// Cancel, and what the client's completion and cancellation do to the gallery and the search box.
// One update at a time: a request while one runs is ignored.
class AlbumUpdateWorkflow final : public QObject, public CallerWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumUpdateWorkflow)
public:
    AlbumUpdateWorkflow(const UpdateWorkflowParts &parts, QObject *parent = nullptr);
    ~AlbumUpdateWorkflow() override;

    // The client to update with; its events are followed from now on.
    void setClient(clsFacebook *client);
    // Refills the search box's suggestion list with a name text ("All": everybody).
    void setRefillSuggestions(std::function<void(const QString &)> refill) { m_refill = std::move(refill); }
    // Gives the clear-filter button its no-filter look.
    void setNoFilterLook(std::function<void()> look) { m_noFilterLook = std::move(look); }

    // Run once on the main window's first activation.
    void StartupCheck();
    // The update button.
    void UpdateAlbums();
    bool running() const { return m_running; }
    UpdateProgressPanel *panel() const { return m_panel; }

    // CallerWindow
    void setProgressStatusCaption(const QString &caption) override;
    void startProgressActivity(ProgressActivity activity) override;
    void setProgressBarMinValue(int value) override;
    void setProgressBarMaxValue(int value) override;
    void setProgressBarValue(int value) override;
    void DisableTimer() override;
    void FRMMainEnableDisableControls(bool enable) override;
    void setCallerEnabled(bool enabled) override;
    QString callerName() const override { return QStringLiteral("ctlFriendAlbum"); }

Q_SIGNALS:
    // An update ended, completed or cancelled.
    void ended();

private:
    enum class Prompt { Startup, Manual };
    // Shows the "Album Update" question; true when answered Yes.
    bool askToUpdate(Prompt variant);
    void cancelPressed();
    void completed();
    void cancelled();
    // The panel's last words once the update is stored: what stands behind the one-time message.
    void showStored();

    UpdateWorkflowParts m_parts;
    QPointer<clsFacebook> m_client;
    QPointer<UpdateProgressPanel> m_panel;
    std::function<void(const QString &)> m_refill;
    std::function<void()> m_noFilterLook;
    bool m_running = false;
    bool m_userCancelled = false;
    std::unique_ptr<EventGapProbe> m_gapProbe;
};
