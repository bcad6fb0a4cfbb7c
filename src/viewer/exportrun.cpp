#include "exportrun.h"

#include "base/appstate.h"
#include "base/eventbudget.h"
#include "base/errorreport.h"
#include "base/eventwait.h"
#include "base/filehelpers.h"
#include "base/unicodetextfile.h"
#include "viewer/embeddedpagefile.h"
#include "viewer/headerfooterrules.h"
#include "viewer/publishingstate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <QScopeGuard>

namespace {
// The style sheet is copied into every page; a larger file is not a style sheet of ours.
constexpr qint64 kMaxStyleSheetBytes = 4 * 1024 * 1024;
} // namespace

int ExportRun::run(const ExportAlbum &album, Pages::ExportSet set, bool online, QString &headerAlign)
{
    if (set == Pages::ExportSet::None)
        return 0;
    if (!online)
        m_windows.showNoInternetPrompt();
    m_settings = HeaderFooterRules::StartingSettings(m_publishing.remembered, album.albumTitle, m_state.endpoints.site,
                                                     headerAlign);
    const QList<qsizetype> rows = Pages::ExportRows(set, album.photos, album.shownCount);
    const qsizetype tableSize =
        set == Pages::ExportSet::ThisPage ? std::min(album.shownCount, album.photos.size()) : album.photos.size();
    int written = 0;
    while (true) {
        std::optional<ShareChoice> choice = m_windows.askShare(m_settings);
        headerAlign = m_settings.headerAlign;
        if (!choice)
            break;
        if (writeOne(album, rows, tableSize, *choice))
            ++written;
        if (!choice->blnHoldForm)
            break;
    }
    return written;
}

bool ExportRun::writeOne(const ExportAlbum &album, const QList<qsizetype> &rows, qsizetype tableSize,
                         const ShareChoice &choice)
{
    Pages::ExportOptions options;
    options.layout = Pages::ExportLayout::Viewer;
    options.includeCaption = choice.IncludeCaption;
    options.includeProfile = choice.IncludeUserProfile;
    options.facebookId = album.facebookId;
    options.pictureUrl = album.pictureUrl;
    options.webSite = m_state.endpoints.web;
    options.shareIcon = Pages::ExportShareIcon(m_state.endpoints.staticContent);
    options.css = readStyleSheet();
    options.headerFooter = m_settings;
    if (choice.EmbedPhotos)
        return writeWithPictures(album, rows, tableSize, choice, options);

    if (const Result<void> saved =
            WriteUnicodeTextFile(choice.SaveLocation, buildPage(album, rows, tableSize, options, nullptr));
        !saved)
        return writeFailed(saved.error());
    return written(choice, {});
}

bool ExportRun::writeWithPictures(const ExportAlbum &album, const QList<qsizetype> &rows, qsizetype tableSize,
                                  const ShareChoice &choice, Pages::ExportOptions options)
{
    // The page is made first with a mark where each picture goes; the file is then written while
    // the pictures arrive, each mark as the picture's data address.
    const QStringList addresses = ExportMedia::Addresses(album.photos, rows, options);
    const QString markPrefix = NewPictureMarkPrefix();
    ExportMedia::Fetched marks;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        marks.pageAddress.insert(addresses.at(i), PictureMark(markPrefix, i));
    Pages::ExportOptions marked = options;
    ExportMedia::UsePageAddresses(marked, marks);
    EmbeddedPageFile file(choice.SaveLocation, buildPage(album, rows, tableSize, marked, &marks), markPrefix,
                          addresses);
    if (!file.open())
        return writeFailed(file.error());

    // A worker writes, one picture after the other, so that the window thread keeps the fetch
    // going; nothing here goes before the writing has settled.
    QFuture<void> writing = QtFuture::makeReadyFuture();
    const auto settled = qScopeGuard([&writing] { writing.waitForFinished(); });
    std::optional<ExportMedia::Fetched> fetched =
        fetchMedia(addresses, choice, [&file, &writing](qsizetype index, const QString &path) {
            writing = writing.then(QtFuture::Launch::Async, [&file, index, path] {
                file.setPicture(index, path);
                file.writeOn(); // a failure stays with the file and is told at its commit
            });
        });
    // The window paints meanwhile: with a busy disk the last pieces and the sync can take seconds.
    WaitForFuture(writing, QEventLoop::ExcludeUserInputEvents);
    if (!fetched) {
        file.cancel();
        return false;
    }
    if (!fetched->folder.isEmpty()) {
        // More than a page should carry: the pictures went into a folder beside the page instead.
        file.cancel();
        ExportMedia::UsePageAddresses(options, *fetched);
        if (const Result<void> saved =
                WriteUnicodeTextFile(choice.SaveLocation, buildPage(album, rows, tableSize, options, &*fetched));
            !saved)
            return writeFailed(saved.error());
        return written(choice, fetched->failed);
    }
    bool committed = false;
    writing = writing.then(QtFuture::Launch::Async, [&file, &committed] { committed = file.commit(); });
    WaitForFuture(writing, QEventLoop::ExcludeUserInputEvents);
    writing.waitForFinished();
    fetched->staging.reset(); // the pictures are in the page now
    if (!committed)
        return writeFailed(file.error());
    return written(choice, fetched->failed);
}

QString ExportRun::buildPage(const ExportAlbum &album, const QList<qsizetype> &rows, qsizetype tableSize,
                             const Pages::ExportOptions &options, const ExportMedia::Fetched *media)
{
    Pages::ExportPageBuilder builder(options);
    m_windows.setControlsEnabled(false);
    m_windows.showProgress(QStringLiteral("Creating HTML..."), int(std::max<qsizetype>(tableSize - 1, 0)));
    // The window paints and Cancel answers about once a frame, not once a photo.
    EventBudget budget;
    for (qsizetype row : rows) {
        const Pages::ExportPhoto photo =
            media ? ExportMedia::WithPageAddresses(album.photos.at(row), *media) : album.photos.at(row);
        m_windows.setProgress(int(row), Pages::ExportProgressName(photo.srcBig.value_or(QString())));
        QString problem;
        if (!builder.addPhoto(photo, row, &problem))
            logProblem(QStringLiteral("addPhoto"), problem);
        if (m_windows.takeStopRequest())
            break;
        m_windows.setProgress(int(row + 1), Pages::ExportProgressName(photo.srcBig.value_or(QString())));
        budget.step();
    }
    m_windows.hideProgress();
    return builder.page();
}

bool ExportRun::writeFailed(const QString &error)
{
    // Saying "Done!" and opening an old or missing file would report a failure as success.
    logProblem(QStringLiteral("WriteUnicodeTextFile"), error);
    m_windows.setControlsEnabled(true);
    m_windows.showWriteFailure(QStringLiteral("The HTML page could not be written.\n\n%1").arg(error));
    return false;
}

bool ExportRun::written(const ShareChoice &choice, const QStringList &notFetched)
{
    if (!notFetched.isEmpty()) {
        // The page works, but not every picture is in it: say so rather than "Done!".
        m_windows.setControlsEnabled(true);
        m_windows.showWriteFailure(
            QStringLiteral("The HTML page was written, but %1 pictures could not be fetched; the page shows them "
                           "from the service. The error log names them.")
                .arg(notFetched.size()));
    } else {
        m_windows.showDone();
    }
    m_windows.setControlsEnabled(true);
    if (m_opener && !m_opener(choice.SaveLocation))
        logProblem(QStringLiteral("OpenFile"), QStringLiteral("No program opened \"%1\".").arg(choice.SaveLocation));
    return true;
}

std::optional<ExportMedia::Fetched> ExportRun::fetchMedia(const QStringList &addresses, const ShareChoice &choice,
                                                          const ExportMedia::PictureArrived &arrived)
{
    m_windows.setControlsEnabled(false);
    const Result<ExportMedia::Fetched> fetched =
        ExportMedia::Fetch(choice.SaveLocation, addresses, DownloadLimits::from(m_state), m_windows,
                           ExportMedia::kEmbedLimitBytes, arrived);
    if (!fetched || fetched->stopped) {
        const QString why = fetched ? QStringLiteral("The HTML page was not written: fetching its photos was stopped.")
                                    : QStringLiteral("The HTML page was not written.\n\n%1").arg(fetched.error());
        logProblem(QStringLiteral("FetchPhotos"), why);
        m_windows.setControlsEnabled(true);
        m_windows.showWriteFailure(why);
        return std::nullopt;
    }
    for (const QString &failed : fetched->failed)
        logProblem(QStringLiteral("FetchPhotos"), QStringLiteral("Not put in the page: ") + failed);
    return *fetched;
}

QString ExportRun::readStyleSheet() const
{
    const QString path = m_state.ResourcesFolder + QStringLiteral("DizeZora.css");
    const Result<RegularFile> file = ReadRegularFile(path, kMaxStyleSheetBytes);
    if (!file) {
        logProblem(QStringLiteral("BuildPageHead"), file.error());
        return {};
    }
    if (!file->exists) {
        // An empty style sheet is made so the next page finds one; the page gets an empty style.
        QFile empty(path);
        if (!empty.open(QIODevice::WriteOnly))
            logProblem(QStringLiteral("BuildPageHead"),
                       QStringLiteral("Cannot create \"%1\": %2").arg(path, empty.errorString()));
        return {};
    }
    return QString::fromUtf8(file->content);
}

void ExportRun::logProblem(const QString &procedure, const QString &text) const
{
    if (!m_reporter)
        return;
    ErrorDetails details;
    details.area = QStringLiteral("Album viewer");
    details.module = QStringLiteral("ExportRun");
    details.procedure = procedure;
    details.number = 1;
    details.description = text;
    details.source = QStringLiteral("Kivra");
    m_reporter->LogError(details);
}
