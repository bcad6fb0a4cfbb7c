#include "viewer/viewercollage.h"

#include "base/appstate.h"
#include "base/eventbudget.h"
#include "base/filehelpers.h"
#include "base/roles/usermessagebox.h"
#include "base/unicodetextfile.h"
#include "client/phototable.h"
#include "pages/collagedata.h"
#include "shell/desktopopener.h"
#include "shell/folderpicker.h"
#include "shell/frmmsgautoclose.h"
#include "viewer/vieweractionhost.h"
#include "viewer/viewermodel.h"
#include "viewer/viewerprogress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>

#include <cerrno>

namespace {

const QString kCollagePrompt = QStringLiteral("Select Location to Save the Collage of Photos.");

void tell(const ViewerCollageParts &parts, const QString &text)
{
    if (parts.messageBox)
        parts.messageBox->showMessage(text, MsgStyle::Exclamation, parts.state->AppTitle);
    else
        qWarning("%s", qPrintable(text));
}

// A new folder `name` inside `parent` (which ends with "/"), or "name (2)", "name (3)", ... when
// that is taken: the chosen folder may hold the user's own data.xml or a file of the copy's name,
// and nothing of theirs is replaced. The new folder's path with "/"; fails (with the reason) when
// none could be made.
Result<QString> newFolderIn(const QString &parent, const QString &name)
{
    QDir dir(parent);
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name : name + QStringLiteral(" (%1)").arg(n);
        const QString path = parent + candidate;
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            continue;
        // mkdir fails on a name taken meanwhile, so two runs never share a folder.
        if (dir.mkdir(candidate))
            return path + u'/';
        const int code = errno;
        if (!QFileInfo::exists(path))
            return Failure{qt_error_string(code)};
    }
    return Failure{QStringLiteral("Every folder name for this album is taken.")};
}

// The photos of the clicked item, each numbered by its album position; window events run on a
// frame budget, and a stop from the progress frame ends the walk with what it has. False when the
// viewer went meanwhile.
bool collectPhotos(ViewerActionHost &viewer, bool selectedOnly, QList<Collage::Photo> *photos)
{
    QPointer<QWidget> alive(&viewer.viewerWindow());
    const QList<PhotoTableRow> table = viewer.model().photos();
    ViewerProgress *progress = &viewer.progress();
    bool stop = false;
    QMetaObject::Connection cancel;
    QMetaObject::Connection close;
    if (progress) {
        progress->meter()->setRange(0, std::max(0, int(table.size()) - 1));
        progress->meter()->setValue(0);
        progress->showCentred();
        // Connected after the viewer's own handlers: the frame is hidden once the user confirmed.
        const auto stopIfHidden = [&stop, progress] { stop = stop || !progress->isVisible(); };
        cancel = QObject::connect(progress, &ViewerProgress::cancelClicked, stopIfHidden);
        close = QObject::connect(progress, &ViewerProgress::closeClicked, stopIfHidden);
    }
    EventBudget budget;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const PhotoTableRow &row = table.at(i);
        if (!selectedOnly || row.selected)
            photos->append({int(i + 1), row.caption, row.src_big});
        if (progress)
            progress->meter()->setValue(std::min(int(i + 1), progress->meter()->maximum()));
        if (budget.step() && !alive)
            return false;
        if (stop)
            break;
    }
    if (progress) {
        QObject::disconnect(cancel);
        QObject::disconnect(close);
        progress->hide();
    }
    viewer.takeStopRequest();
    return true;
}

void MakeCollage(const ViewerCollageParts &parts, ViewerActionHost &viewer, ViewerMenuAction action)
{
    if (viewer.busy())
        return;
    const bool all = action == ViewerMenuAction::All;
    if (!all && action != ViewerMenuAction::Selected)
        return; // Current has no photo outside the single-photo view this viewer lacks
    const QString desktop = parts.desktopFolder ? parts.desktopFolder() : GetSpecialFolder(CSIDL_DESKTOPDIRECTORY);
    QWidget *window = &viewer.viewerWindow();
    QPointer<QWidget> alive(window);
    DialogFolderPicker dialog(window);
    FolderPicker &picker = parts.folderPicker ? *parts.folderPicker : dialog;
    QString folder = picker.BrowseForFolder(kCollagePrompt, desktop);
    if (folder.isEmpty() || !alive)
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    viewer.SetControlsEnabled(false);
    QList<Collage::Photo> photos;
    if (!collectPhotos(viewer, !all, &photos))
        return;
    viewer.SetControlsEnabled(true);

    const QString title = viewer.BuildAlbumTitle(true);
    const Result<QString> made = newFolderIn(folder, Collage::PlainTitleName(title));
    if (!made) {
        tell(parts, QStringLiteral("No folder for the collage could be created in %1.\n\n%2")
                        .arg(QDir::toNativeSeparators(folder), made.error()));
        return;
    }
    folder = *made;
    const QString dataFile = folder + QStringLiteral("data.xml");
    if (const Result<void> written = WriteUnicodeTextFile(dataFile, Collage::DataXml(title, photos)); !written) {
        tell(parts, QStringLiteral("The collage file %1 could not be written.\n\n%2")
                        .arg(QDir::toNativeSeparators(dataFile), written.error()));
        return;
    }
    const QString program = parts.state->ResourcesFolder + QStringLiteral("gallery");
    if (!QFile::exists(program)) {
        tell(parts, QStringLiteral("The collage program %1 was not found.").arg(QDir::toNativeSeparators(program)));
        return;
    }
    const QString copy = folder + Collage::ProgramCopyName(title);
    if (const Result<void> copied = CopyFile(program, copy); !copied) {
        tell(parts, QStringLiteral("The collage program could not be copied to %1.\n\n%2")
                        .arg(QDir::toNativeSeparators(copy), copied.error()));
        return;
    }
    // The copy must stay runnable whatever the copy routine kept of the original's mode.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner | QFileDevice::ExeUser
                                    | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    if (parts.showDone)
        parts.showDone();
    else
        DoneNoticeWindow(*parts.state).showDone();
    (parts.opener ? *parts.opener : SystemOpener()).startProgram(copy, folder, [parts, copy](const QString &failure) {
        if (!failure.isEmpty())
            tell(parts, StartFailureText(copy, failure));
    });
}

} // namespace

ViewerParts::Action MakeViewerCollage(const ViewerCollageParts &parts)
{
    return [parts](ViewerActionHost &viewer, ViewerMenuAction action) { MakeCollage(parts, viewer, action); };
}
