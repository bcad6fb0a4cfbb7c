/*
 * Builds the main window for browser tests on top of a sync fixture, pointing each of the window's
 * parts at the fixture's shared state, message box, reporter and recording opener. The gallery
 * factory runs only when the window asks for its gallery. By default it makes a placeholder. With
 * the real gallery it first copies the page's style sheet and picture into the resources folder,
 * then creates the album control on its own web profile, with download and HTML export entries
 * that only show a notice. PromptAnswerer answers the modal question by polling for it, and
 * seedOwner writes an owner with numbered albums into the application database.
 */
#include "browser_fixture.h"

#include "base/programend.h"
#include "unavailableentry.h"
#include "store/connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

MainWindowFixture::MainWindowFixture(testenv::Service &service, bool realGallery, AlbumViewerHost *viewer,
                                     std::function<void(GalleryParts &)> extendGallery)
    : sync(service, SyncRoles{&messageBox, viewer})
{
    // Each program end code goes into `endings`. The destructor removes this handler because the
    // lambda captures `this`.
    SetProgramEndHandler([this](int code) { endings << code; });
    MainWindowParts parts;
    parts.state = &sync.state;
    parts.browsing = &sync.browsing;
    parts.connectivity = &sync.connectivity;
    parts.messageBox = &messageBox;
    parts.reporter = &sync.reporter;
    // The client is read on each call rather than stored, so the window always sees whatever
    // client `sync` holds at that moment.
    parts.client = [this] { return sync.client.get(); };
    // Counts each request to show the settings and returns no options.
    parts.showSettings = [this](QWidget *) -> std::optional<ToolsOptions> {
        ++settingsShown;
        return std::nullopt;
    };
    parts.opener = &opener;
    if (realGallery) {
        // The page's style sheet and pictures, as the program's first start copies them.
        for (const char *name : {"DizeZora.css", "Actions.bmp"})
            QFile::copy(QStringLiteral(KIVRA_SHARE_DIR "/") + QLatin1String(name),
                        sync.state.ResourcesFolder + QLatin1String(name));
        // Created before the window, because the gallery factory dereferences it. It is declared
        // before `window`, so it is destroyed after it.
        profile = std::make_unique<WebProfile>();
        // Captures a copy of `extendGallery`, since the factory runs after the constructor's
        // argument is gone. The copy runs last, so it can replace the two notice entries set here.
        parts.makeGallery = [this, viewer, extendGallery](QWidget *parent, BrowserSession *session) -> GalleryHost * {
            GalleryParts gallery;
            gallery.state = &sync.state;
            gallery.browsing = &sync.browsing;
            gallery.session = session;
            gallery.messageBox = &messageBox;
            gallery.reporter = &sync.reporter;
            gallery.viewer = viewer;
            gallery.profile = profile->profile();
            gallery.opener = &opener;
            gallery.downloadAlbum =
                UnavailableEntry(messageBox, sync.state, QStringLiteral("Downloading albums is not available yet."));
            gallery.exportHtmlAlbum =
                UnavailableEntry(messageBox, sync.state, QStringLiteral("Quick HTML pages are not available yet."));
            if (extendGallery)
                extendGallery(gallery);
            return new ctlFriendAlbum(gallery, parent);
        };
    } else {
        parts.makeGallery = [this](QWidget *parent, BrowserSession *) -> GalleryHost * {
            return new GalleryPlaceholder(sync.browsing, parent);
        };
    }
    // The window is built last, when every part it points to already exists.
    window = std::make_unique<frmMain>(parts);
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes before the handler is cleared, so a program end raised while it is torn down
    // is still recorded.
    window.reset();
    SetProgramEndHandler(nullptr);
}

bool MainWindowFixture::showActive()
{
    window->show();
    window->load();
    window->activateWindow();
    // False if the window is not active within QTest's default wait.
    return QTest::qWaitForWindowActive(window.get());
}

PromptAnswerer::PromptAnswerer(bool yes, bool doNotShowAgain) : m_yes(yes), m_doNotShowAgain(doNotShowAgain)
{
    // A modal dialog runs its own event loop, and this timer keeps firing inside it, so polling
    // every 20 ms reaches the question while the code that showed it is still blocked.
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, this, &PromptAnswerer::poll);
    m_timer.start();
}

void PromptAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // Any other modal widget, or none, is ignored and polling continues.
    if (!modal || modal->objectName() != QLatin1String("frmDoNotShowMeAgaingMsg") || !modal->isVisible())
        return;
    // Stopped first so the question is answered once only.
    m_timer.stop();
    // The longest label is kept as the question's text, so shorter captions in the dialog never
    // replace it.
    for (const QLabel *label : modal->findChildren<QLabel *>())
        if (label->text().size() > m_text.size())
            m_text = label->text();
    if (m_doNotShowAgain)
        modal->findChild<QCheckBox *>(QStringLiteral("DoNotShowAgain"))->setChecked(true);
    // Set before the click, which may return only after the dialog has closed.
    m_answered = true;
    modal->findChild<QPushButton *>(m_yes ? QStringLiteral("Yes") : QStringLiteral("No"))->click();
}

// The user name repeats the full name. For id "77" with two albums, the albums are "77_0" (named
// "Album 0", modified at 1000) and "77_1" ("Album 1", 1001). Failures are expectations, so seeding
// goes on after one.
void seedOwner(const QString &id, const QString &name, int albums)
{
    QSqlQuery owner(AppDatabase());
    owner.prepare(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType,"
                                 " IsFriend, strAccessToken) VALUES (?, ?, ?, 'user', 1, '')"));
    owner.addBindValue(id);
    owner.addBindValue(name);
    owner.addBindValue(name);
    EXPECT_TRUE(owner.exec()) << owner.lastError().text().toStdString();
    QSqlQuery album(AppDatabase());
    album.prepare(
        QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, Albummodified) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < albums; ++i) {
        album.addBindValue(id + QStringLiteral("_%1").arg(i));
        album.addBindValue(id);
        album.addBindValue(QStringLiteral("Album %1").arg(i));
        album.addBindValue(1000 + i);
        EXPECT_TRUE(album.exec()) << album.lastError().text().toStdString();
    }
}
