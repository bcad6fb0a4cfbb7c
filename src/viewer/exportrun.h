#pragma once

#include "pages/exportpage.h"
#include "viewer/exportmedia.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct AppState;
struct PublishingState;
class ErrorReporter;

// What the share dialog hands back when the user creates a file.
struct ShareChoice
{
    QString SaveLocation;
    bool IncludeCaption = true;
    bool IncludeComment = false; // kept; the page has no use for it
    bool IncludeUserProfile = true;
    bool blnHoldForm = false; // show the dialog again after the file
    bool EmbedPhotos = false; // the page carries its pictures (ExportMedia)
};

// The windows an export talks to. The album viewer supplies its progress frame and its controls;
// the share dialog, the designer and the message windows come with ShareExport.
class ExportRunWindows
{
public:
    virtual ~ExportRunWindows() = default;

    virtual void showNoInternetPrompt() = 0;
    // The share dialog, modal. Its Options edit `settings` through the designer. nullopt: cancelled.
    virtual std::optional<ShareChoice> askShare(Pages::ExportHeaderFooter &settings) = 0;
    // The viewer's busy mark and its controls (false while a file is being made).
    virtual void setControlsEnabled(bool enabled) = 0;
    virtual void showProgress(const QString &title, int maximum) = 0;
    virtual void setProgress(int value, const QString &fileName) = 0;
    // True once if the user asked to stop since the last call (the request is cleared).
    virtual bool takeStopRequest() = 0;
    virtual void hideProgress() = 0;
    virtual void showDone() = 0;
    // A file could not be written: `message` names the file and the reason.
    virtual void showWriteFailure(const QString &message) = 0;
};

// The album as the viewer holds it.
struct ExportAlbum
{
    QString albumTitle;               // BuildAlbumTitle's text, plain
    QList<Pages::ExportPhoto> photos; // PhotoTable, in album order
    qsizetype shownCount = 0;         // leading rows of the grid shown so far (ShownPhotoTable)
    QString facebookId;               // the signed-in user, for the profile picture
    QString pictureUrl;
};

// One click on a share-menu item: the settings are loaded, the share dialog asked, and each file
// the user creates is generated photo by photo (with progress and stop), written as UTF-16 and
// opened; with "hold" the dialog comes back until it is cancelled or "release" is chosen.
class ExportRun final
{
public:
    using Opener = std::function<bool(const QString &path)>;

    ExportRun(const AppState &state, PublishingState &publishing, ExportRunWindows &windows, ErrorReporter *reporter,
              Opener opener)
        : m_state(state), m_publishing(publishing), m_windows(windows), m_reporter(reporter),
          m_opener(std::move(opener))
    {}

    // Runs the whole export of `set`. `headerAlign` is the viewer's header alignment, kept by the
    // viewer between exports and updated by the designer. Returns the number of files written.
    int run(const ExportAlbum &album, Pages::ExportSet set, bool online, QString &headerAlign);

    // The settings of the export under way (the designer edits them through askShare).
    const Pages::ExportHeaderFooter &settings() const { return m_settings; }

private:
    bool writeOne(const ExportAlbum &album, const QList<qsizetype> &rows, qsizetype tableSize,
                  const ShareChoice &choice);
    // A page that carries its pictures, written while they are fetched.
    bool writeWithPictures(const ExportAlbum &album, const QList<qsizetype> &rows, qsizetype tableSize,
                           const ShareChoice &choice, Pages::ExportOptions options);
    // The page's text, photo by photo with progress and Stop (a stop gives the photos so far).
    QString buildPage(const ExportAlbum &album, const QList<qsizetype> &rows, qsizetype tableSize,
                      const Pages::ExportOptions &options, const ExportMedia::Fetched *media);
    bool writeFailed(const QString &error);
    // The page is written: "Done!" (or which pictures it lacks), then it is opened.
    bool written(const ShareChoice &choice, const QStringList &notFetched);
    // The pictures fetched for a page that carries them; nullopt when nothing is to be written.
    std::optional<ExportMedia::Fetched> fetchMedia(const QStringList &addresses, const ShareChoice &choice,
                                                   const ExportMedia::PictureArrived &arrived);
    QString readStyleSheet() const;
    void logProblem(const QString &procedure, const QString &text) const;

    const AppState &m_state;
    PublishingState &m_publishing;
    ExportRunWindows &m_windows;
    ErrorReporter *m_reporter = nullptr;
    Opener m_opener;
    Pages::ExportHeaderFooter m_settings;
};
