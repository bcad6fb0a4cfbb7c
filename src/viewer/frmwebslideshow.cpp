#include "viewer/frmwebslideshow.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/filehelpers.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/imagepreviewhost.h"
#include "base/roles/internetprompt.h"
#include "base/roles/usermessagebox.h"
#include "base/texthelpers.h"
#include "base/timehelpers.h"
#include "base/twips.h"
#include "client/clsfacebook.h"
#include "client/fql.h"
#include "pages/escape.h"
#include "pages/gallerypage.h"
#include "pages/savedbadge.h"
#include "pages/viewerpage.h"
#include "shell/frmdonotshowmeagaingmsg.h"
#include "shell/windowhelpers.h"
#include "shell/desktopopener.h"
#include "store/albumstable.h"
#include "store/options.h"
#include "store/savedphotostable.h"
#include "viewer/standin_imagepreview.h"
#include "viewer/viewerprogress.h"
#include "web/pagebridge.h"
#include "web/pagewait.h"
#include "web/programpage.h"
#include "web/programview.h"
#include "zqbutton.h"
#include "zqfactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
// A page that has not loaded or answered by then is taken as failed, so that a stuck renderer
// cannot hold the viewer busy for ever.
constexpr int kPageLimitMs = 30000;
const QString kUpdateQuestion =
    QStringLiteral("Depending on the Internet Speed, and the number of Albums, this can be a time consuming activity.");
const QColor kMenuText(0, 21, 110);
} // namespace

frmWebSlideShow::frmWebSlideShow(const ViewerParts &parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_parts(parts)
{
    setObjectName(QStringLiteral("frmWebSlideShow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);

    m_titleBar = new QFrame(this);
    m_titleBar->setObjectName(QStringLiteral("fraTitle"));
    m_titleBar->setStyleSheet(
        QStringLiteral("#fraTitle { background: rgb(59, 89, 152); } QLabel { color: white; font-weight: bold; }"));
    m_titleBar->installEventFilter(this);
    m_lblTitle = new QLabel(m_titleBar);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblTitle->installEventFilter(this);

    m_btnPrevAlbum = makeButton(m_titleBar, QStringLiteral("btnPrevAlbum"), QStringLiteral("<<"), QString());
    m_btnNextAlbum = makeButton(m_titleBar, QStringLiteral("btnNextAlbum"), QStringLiteral(">>"), QString());
    m_btnMinimize =
        makeButton(m_titleBar, QStringLiteral("btnMinimize"), QStringLiteral("\u2013"), QStringLiteral("Minimize"));
    m_btnMaximize =
        makeButton(m_titleBar, QStringLiteral("btnMaximize"), QStringLiteral("\u2750"), QStringLiteral("Restore Down"));
    m_btnClose = makeButton(m_titleBar, QStringLiteral("btnClose"), QStringLiteral("\u2715"), QStringLiteral("Close"));
    m_btnPrevAlbum->setEnabled(false);
    m_btnNextAlbum->setEnabled(false);
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(8, 4, 4, 4);
    titleLayout->addWidget(m_btnPrevAlbum);
    titleLayout->addWidget(m_lblTitle, 1);
    titleLayout->addWidget(m_btnNextAlbum);
    titleLayout->addSpacing(16);
    titleLayout->addWidget(m_btnMinimize);
    titleLayout->addWidget(m_btnMaximize);
    titleLayout->addWidget(m_btnClose);

    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(QStringLiteral("fraTools"));
    m_toolBar->setStyleSheet(QStringLiteral("#fraTools { background: rgb(237, 239, 244); }"));
    m_btnUpdate = makeButton(m_toolBar, QStringLiteral("btnUpdate"), QStringLiteral("Update Album"),
                             QStringLiteral("Update Album"));
    m_btnRefresh =
        makeButton(m_toolBar, QStringLiteral("btnRefresh"), QStringLiteral("Refresh"), QStringLiteral("Refresh"));
    m_btnAlbum = makeButton(m_toolBar, QStringLiteral("btnAlbum"), QStringLiteral("Thumbnails"),
                            QStringLiteral("View as Thumbnails"));
    m_btnPrev = makeButton(m_toolBar, QStringLiteral("btnPrev"), QStringLiteral("<"), QStringLiteral("Show Previous"));
    m_btnNext = makeButton(m_toolBar, QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Show Next"));
    m_btnDownload = makeButton(m_toolBar, QStringLiteral("btnDownload"), QStringLiteral("Download"),
                               QStringLiteral("Download to Computer"));
    m_btnShare = makeButton(m_toolBar, QStringLiteral("btnShare"), QStringLiteral("Create HTML Page"),
                            QStringLiteral("Create HTML Page"));
    m_btnGallery = makeButton(m_toolBar, QStringLiteral("btnGallery"), QStringLiteral("Collage"),
                              QStringLiteral("Share as Collage"));
    m_btnPrint = makeButton(m_toolBar, QStringLiteral("btnPrint"), QStringLiteral("Print Preview"),
                            QStringLiteral("Print Preview"));
    m_chkSaveAll = new QCheckBox(QStringLiteral("Select All"), m_toolBar);
    m_chkSaveAll->setObjectName(QStringLiteral("chkSaveAll"));
    m_lblPhotoCount = new QLabel(m_toolBar);
    m_lblPhotoCount->setObjectName(QStringLiteral("lblPhotoCount"));
    m_lblPhotoCount->setTextFormat(Qt::PlainText);
    m_lblPhotoCount->setStyleSheet(QStringLiteral("QLabel { color: rgb(59, 89, 153); font-weight: bold; }"));
    m_separator = new QFrame(m_toolBar);
    m_separator->setFrameShape(QFrame::VLine);
    m_separator->setStyleSheet(QStringLiteral("color: rgb(180, 188, 206);"));
    const QString linkLook = QStringLiteral("QLabel { color: rgb(59, 89, 153); text-decoration: underline; }"
                                            " QLabel:disabled { color: rgb(197, 197, 197); text-decoration: none; }");
    m_lblShowNext = new QLabel(QStringLiteral("Show Next"), m_toolBar);
    m_lblShowNext->setObjectName(QStringLiteral("lblShowNext"));
    m_lblShowAll = new QLabel(QStringLiteral("Show All"), m_toolBar);
    m_lblShowAll->setObjectName(QStringLiteral("lblShowAll"));
    for (QLabel *link : {m_lblShowNext, m_lblShowAll}) {
        link->setStyleSheet(linkLook);
        link->setCursor(Qt::PointingHandCursor);
        link->setEnabled(false);
        link->installEventFilter(this);
    }
    auto *toolLayout = new QHBoxLayout(m_toolBar);
    toolLayout->setContentsMargins(8, 2, 8, 2);
    toolLayout->addWidget(m_chkSaveAll);
    toolLayout->addSpacing(12);
    toolLayout->addWidget(m_lblPhotoCount);
    toolLayout->addSpacing(TwipsToPixels(115));
    toolLayout->addWidget(m_separator);
    toolLayout->addSpacing(TwipsToPixels(115));
    toolLayout->addWidget(m_lblShowNext);
    toolLayout->addWidget(m_lblShowAll);
    toolLayout->addStretch();
    for (zqButton *button : {m_btnUpdate, m_btnRefresh, m_btnAlbum, m_btnPrev, m_btnNext, m_btnDownload, m_btnShare,
                             m_btnGallery, m_btnPrint})
        toolLayout->addWidget(button);

    m_view = CreateProgramView(parts.profile, this);
    m_view->setObjectName(QStringLiteral("WBViewer"));
    ProgramPage *programPage = ProgramPageOf(m_view);
    programPage->setUrlOpener([this](const QUrl &url) { openAddress(url); });
    // Out of the channel call: a command may wait on the page.
    connect(programPage->bridge(), &PageBridge::clicked, this, [this](const QString &hidden1, const QString &) {
        if (hidden1.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, hidden1] { pageCommand(hidden1); });
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);

    m_fraLoading = new QLabel(QStringLiteral("Loading..."), this);
    m_fraLoading->setObjectName(QStringLiteral("fraLoading"));
    m_fraLoading->setAlignment(Qt::AlignCenter);
    m_fraLoading->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: rgb(59, 89, 153); border: 1px solid rgb(180, 188, 206); }"));
    m_fraLoading->resize(160, 48);
    m_fraLoading->hide();

    m_progress = new ViewerProgress(this);
    m_progress->setObjectName(QStringLiteral("fraProgress"));
    m_progress->hide();
    connect(m_progress, &ViewerProgress::cancelClicked, this, [this] {
        const QString title = m_parts.state ? m_parts.state->AppTitle : QStringLiteral("Kivra");
        if (m_parts.messageBox
            && m_parts.messageBox->showMessage(QStringLiteral("Are you sure?"), MsgStyle::YesNo + MsgStyle::Question,
                                               title)
                   != MsgResult::Yes)
            return;
        m_stopRequested = true;
        m_progress->hide();
    });
    connect(m_progress, &ViewerProgress::closeClicked, this, [this] {
        m_stopRequested = true;
        m_progress->hide();
    });

    m_ctDropMenu1 = new QMenu(this);
    m_ctDropMenu1->setObjectName(QStringLiteral("ctDropMenu1"));
    m_ctDropMenu2 = new QMenu(this);
    m_ctDropMenu2->setObjectName(QStringLiteral("ctDropMenu2"));
    for (QMenu *menu : {m_ctDropMenu1, m_ctDropMenu2}) {
        StyleDropMenu(menu);
        QFont font(QStringLiteral("Calibri"), 10);
        menu->setFont(font);
        menu->setStyleSheet(QStringLiteral("QMenu { background: white; color: rgb(0, 21, 110); }"
                                           " QMenu::item:selected { background: rgb(233, 238, 238); }"
                                           " QMenu::item:disabled { color: rgb(197, 197, 197); }"));
        connect(menu, &QMenu::triggered, this,
                [this, menu](QAction *action) { runMenuItem(menu->objectName(), action->text()); });
    }

    connect(m_btnClose, &zqButton::Click, this, [this] { close(); });
    connect(m_btnMinimize, &zqButton::Click, this, [this] { showMinimized(); });
    connect(m_btnMaximize, &zqButton::Click, this, &frmWebSlideShow::toggleMaximised);
    connect(m_btnRefresh, &zqButton::Click, this, &frmWebSlideShow::refreshPage);
    connect(m_btnAlbum, &zqButton::Click, this, &frmWebSlideShow::viewAsThumbnails);
    connect(m_btnUpdate, &zqButton::Click, this, &frmWebSlideShow::updateAlbum);
    connect(m_btnPrevAlbum, &zqButton::Click, this, [this] { goToAlbum(false); });
    connect(m_btnNextAlbum, &zqButton::Click, this, [this] { goToAlbum(true); });
    connect(m_btnDownload, &zqButton::Click, this, [this] { openActionMenu(QStringLiteral("btnDownload")); });
    connect(m_btnShare, &zqButton::Click, this, [this] { openActionMenu(QStringLiteral("btnShare")); });
    connect(m_btnGallery, &zqButton::Click, this, [this] { openActionMenu(QStringLiteral("btnGallery")); });
    connect(m_btnPrint, &zqButton::Click, this, [this] {
        if (m_parts.printPreview)
            m_parts.printPreview(*this);
        else if (m_parts.messageBox)
            m_parts.messageBox->showMessage(QStringLiteral("Print Preview is not available yet."),
                                            MsgStyle::Information, m_parts.state ? m_parts.state->AppTitle : QString());
    });
    connect(m_chkSaveAll, &QCheckBox::clicked, this, &frmWebSlideShow::selectAll);
    m_btnPrev->setEnabled(false);
    m_btnNext->setEnabled(false);
}

frmWebSlideShow::~frmWebSlideShow()
{
    // The page before the view's profile users go: the view owns it and goes with this window.
    if (m_ownPreview)
        m_ownPreview->closePreview();
    // The view first, while every control is still there: a page going away answers its pending
    // script calls, and their handlers touch the controls.
    delete m_view;
    m_view = nullptr;
}

zqButton *frmWebSlideShow::makeButton(QWidget *holder, const QString &name, const QString &caption, const QString &tip)
{
    QString error;
    auto *button =
        qobject_cast<zqButton *>(zqControls::create(QStringLiteral("zqButtonCtl.zqButton"), holder, {}, &error));
    Q_ASSERT_X(button, "frmWebSlideShow", qPrintable(error));
    button->setObjectName(name);
    button->setCaption(caption);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

ProgramPage *frmWebSlideShow::page() const
{
    return m_view ? ProgramPageOf(m_view) : nullptr;
}

void frmWebSlideShow::logProblem(const QString &procedure, const QString &text) const
{
    qWarning("frmWebSlideShow.%s: %s", qUtf8Printable(procedure), qUtf8Printable(text));
    if (m_parts.reporter)
        m_parts.reporter->LogError({QStringLiteral("Album Viewer"), QStringLiteral("frmWebSlideShow"), procedure, -1,
                                    text, QStringLiteral("Kivra")});
}

void frmWebSlideShow::setPhotoXML(const QString &xml)
{
    const PhotoTableRead read = ReadPhotoTable(xml);
    m_photoTable = read.rows;
    for (const QString &skipped : read.skipped)
        logProblem(QStringLiteral("PhotoXML"), QStringLiteral("A photo record was left out: ") + skipped);
    m_currentPhoto = CurrentPhotoIndex(m_photoTable, m_photoId);
}

void frmWebSlideShow::setAlbumXML(const QString &xml)
{
    m_albumXml = xml;
}

void frmWebSlideShow::setFacebook(clsFacebook *client)
{
    m_client = client;
}

QString frmWebSlideShow::BuildAlbumTitle(bool forExport)
{
    const Fql::Answer answer = Fql::ReadAnswer(m_albumXml, u"album");
    // The elements may sit anywhere in the document: the first record that has them.
    std::optional<QString> owner;
    for (const Fql::Record &record : answer.records) {
        if ((owner = record.field(u"owner"))) {
            m_albumName = record.text(u"name");
            m_albumCreated = record.text(u"created");
            break;
        }
    }
    if (!owner)
        return m_lblTitle->text();
    m_ownerId = *owner;
    QString name = m_ownerName;
    if (name.isEmpty() && m_client) {
        name = m_client->GetFBAccountName(m_ownerId, false);
        if (name.isEmpty()) {
            m_client->GetFBProfileByUIDSaveToDB(m_ownerId, false, QString(), QString(), false);
            name = m_client->GetFBAccountName(m_ownerId, false);
        }
    }
    m_ownerDisplayName = name;
    if (forExport)
        return Pages::ViewerExportTitle(name, m_albumName);
    m_albumTitle = Pages::ViewerAlbumTitle(name, m_albumName);
    return m_albumTitle;
}

void frmWebSlideShow::FormLoad()
{
    BuildAlbumTitle(false);
    const QString count = Pages::ViewerGridTitle(int(m_photoTable.size()));
    m_lblTitle->setText(count);
    setWindowTitle(count);
    // The buttons' balloons draw their text as text: the owner's name needs no escape there.
    m_btnPrevAlbum->setToolTip(QStringLiteral("Show Previous Album by ") + m_ownerDisplayName);
    m_btnNextAlbum->setToolTip(QStringLiteral("Show Next Album by ") + m_ownerDisplayName);
    m_maximised = true;
    applyGeometry();
    workOutNeighbours();
    buildGrid();
    if (m_parts.busy)
        m_parts.busy->closeBusy();
}

void frmWebSlideShow::applyGeometry()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (m_maximised) {
        setGeometry(screen->availableGeometry());
        // The restore glyph while maximised, the maximise glyph otherwise (no Marlett font here).
        m_btnMaximize->setCaption(QStringLiteral("\u2750"));
        m_btnMaximize->setToolTip(QStringLiteral("Restore Down"));
    } else {
        resize(TwipsToPixels(11130), TwipsToPixels(7245));
        CenterWindow(this);
        m_btnMaximize->setCaption(QStringLiteral("\u25A1"));
        m_btnMaximize->setToolTip(QStringLiteral("Maximize"));
    }
}

void frmWebSlideShow::toggleMaximised()
{
    m_maximised = !m_maximised;
    applyGeometry();
}

bool frmWebSlideShow::callPage(const std::function<void(std::function<void(const QVariant &)>)> &call, QVariant *result)
{
    const std::optional<QVariant> answer = WaitForPageAnswer(
        call, kPageLimitMs, m_inputDuringWaits ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, this);
    if (result)
        *result = answer.value_or(QVariant());
    return answer.has_value();
}

void frmWebSlideShow::preloadBasePage()
{
    if (m_basePage == BasePage::Idle)
        startBasePage();
}

void frmWebSlideShow::startBasePage()
{
    ProgramPage *target = page();
    if (!target || !m_parts.state) {
        m_basePage = BasePage::Failed;
        return;
    }
    const QString folder = m_parts.state->DataFolder + QStringLiteral("HTMLText/");
    const QString path = folder + QStringLiteral("album.html");
    QFile::remove(path);
    QFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logProblem(QStringLiteral("LoadBasePage"),
                   QStringLiteral("The grid page could not be written to %1: %2").arg(path, file.errorString()));
        m_basePage = BasePage::Failed;
        return;
    }
    file.write(Pages::ViewerBasePage(m_parts.state->DataFolder).toLocal8Bit() + "\r\n");
    file.close();
    m_basePage = BasePage::Loading;
    m_basePageDone = connect(target, &QWebEnginePage::loadFinished, this, [this, path](bool ok) {
        disconnect(m_basePageDone);
        QFile::remove(path);
        if (m_basePage != BasePage::Loading)
            return;
        m_basePage = ok ? BasePage::Loaded : BasePage::Failed;
        emit basePageSettled();
    });
    target->load(QUrl::fromLocalFile(path));
}

bool frmWebSlideShow::loadBasePage()
{
    if (m_basePage == BasePage::Idle || m_basePage == BasePage::Failed)
        startBasePage();
    QPointer<frmWebSlideShow> self(this);
    if (m_basePage == BasePage::Loading) {
        QEventLoop loop;
        connect(this, &frmWebSlideShow::basePageSettled, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(kPageLimitMs, &loop, &QEventLoop::quit);
        loop.exec(m_inputDuringWaits ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (!self)
            return false;
    }
    // Each build of the grid uses a base page once; the next one loads it anew.
    const bool loaded = m_basePage == BasePage::Loaded;
    if (m_basePage == BasePage::Loading)
        disconnect(m_basePageDone);
    m_basePage = BasePage::Idle;
    if (!loaded) {
        logProblem(QStringLiteral("LoadBasePage"), QStringLiteral("The grid page did not load."));
        return false;
    }
    if (ProgramPage *target = page())
        target->setStyle(QString(), QStringLiteral("border"), QStringLiteral("1px solid #FFFFFF"));
    return true;
}

QString frmWebSlideShow::rowsHtml(int firstRow, int lastRow)
{
    QList<Pages::ViewerCell> cells;
    const int count = int(m_photoTable.size());
    const int end = qMin(count, (lastRow + 1) * Pages::ViewerColumns);
    cells.resize(end);
    const QString offline = m_parts.state ? m_parts.state->OfflineFolder : QString();
    for (int i = firstRow * Pages::ViewerColumns; i < end; ++i) {
        const PhotoTableRow &row = m_photoTable.at(i);
        const QString copy =
            offline.isEmpty() ? QString() : Pages::GalleryLocalCoverPath(offline, m_albumId, JustFileName(row.src));
        cells[i].thumbUrl =
            !copy.isEmpty() && FileExists(copy) ? QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded) : row.src;
        cells[i].ticked = row.selected == QLatin1String("1");
        PhotoTableRow shown = row;
        shown.selected = QStringLiteral("0");
        m_shownPhotoTable.append(shown);
    }
    return Pages::ViewerRowsHtml(cells, firstRow, lastRow);
}

void frmWebSlideShow::buildGrid()
{
    m_gridReady = false;
    m_gridView = true;
    m_fraLoading->move((width() - m_fraLoading->width()) / 2, (height() - m_fraLoading->height()) / 2);
    m_fraLoading->show();
    m_fraLoading->raise();
    m_shownPhotoTable.clear();
    QPointer<frmWebSlideShow> self(this);
    const bool loaded = loadBasePage();
    if (!self || m_closing)
        return;
    if (!loaded) {
        m_fraLoading->hide();
        return;
    }
    m_lastGridRow = Pages::ViewerLastGridRow(int(m_photoTable.size()));
    const int lastRow = qMin(Pages::ViewerRowsPerSet - 1, m_lastGridRow);
    QString html = rowsHtml(0, lastRow);
    const bool more = m_lastGridRow >= Pages::ViewerRowsPerSet;
    if (more) {
        m_lastShownRow = Pages::ViewerRowsPerSet - 1;
        html += Pages::ViewerShowNextRow(m_lastShownRow);
    } else {
        m_lastShownRow = lastRow;
    }
    qint64 created = 0;
    {
        bool ok = false;
        created = m_albumCreated.toLongLong(&ok);
        if (!ok)
            created = 0;
    }
    html += Pages::ViewerDateRow(m_albumCreated.isEmpty() ? QString() : FormatUnixTime(created));
    ProgramPage *target = page();
    const bool put = callPage([&](auto done) {
        target->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(), html, true, done);
    });
    if (!self)
        return;
    if (put)
        target->prependHtml(QString(), Pages::ViewerPrintTitle(m_albumTitle));
    setPhotoCountLabel();
    setPagingLabels(more);
    m_fraLoading->hide();
    if (!put)
        logProblem(QStringLiteral("LoadThumbnails"), QStringLiteral("The first set of rows did not reach the page."));
    m_gridReady = put;
    saveGridPage();
    m_btnNext->setEnabled(false);
    m_btnPrev->setEnabled(false);
}

void frmWebSlideShow::setPhotoCountLabel()
{
    // An album downloaded before says how much of it is saved.
    const QString saved = Pages::SavedBadgeText(SavedPhotoCountOf(AlbumID()), m_photoTable.size());
    m_lblPhotoCount->setText(Pages::ViewerPhotoCountText(int(m_shownPhotoTable.size()), int(m_photoTable.size()))
                             + (saved.isEmpty() ? QString() : QStringLiteral("   ") + saved));
}

void frmWebSlideShow::setPagingLabels(bool enabled)
{
    m_lblShowNext->setEnabled(enabled);
    m_lblShowAll->setEnabled(enabled);
}

void frmWebSlideShow::saveGridPage()
{
    ProgramPage *target = page();
    if (!target || !m_parts.state)
        return;
    const QString path = m_parts.state->DataFolder + QStringLiteral("HTMLText/album.html");
    target->documentHtml([path](const QVariant &html) {
        if (!html.isValid() || html.isNull())
            return;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(html.toString().toLocal8Bit() + "\r\n");
        else
            qWarning("The grid page copy could not be written to %s: %s", qUtf8Printable(path),
                     qUtf8Printable(file.errorString()));
    });
}

bool frmWebSlideShow::offlinePrompt()
{
    if (m_parts.connectivity && !m_parts.connectivity->InternetAvailable && m_parts.internetPrompt) {
        m_parts.internetPrompt->showModal();
        return true;
    }
    return false;
}

void frmWebSlideShow::LoadThumbnailSet(int lastShownRow)
{
    if (m_parts.connectivity && !m_parts.connectivity->InternetAvailable) {
        if (m_parts.busy)
            m_parts.busy->closeBusy();
        offlinePrompt();
    }
    if (lastShownRow < 0 || lastShownRow >= m_lastGridRow)
        return;
    const int end = Pages::ViewerSetEnd(lastShownRow, m_lastGridRow, m_showAll);
    QProgressBar *meter = m_progress->meter();
    if (m_showAll) {
        m_progress->setTitle(QStringLiteral("Loading..."));
        meter->setRange(1, (m_lastGridRow - lastShownRow) * Pages::ViewerColumns);
        meter->setValue(0);
        m_progress->showCentred();
    }
    // Show All puts its rows on the page a set at a time: the meter moves and a stop is seen
    // between sets; a single set goes in one call.
    QPointer<frmWebSlideShow> self(this);
    int shownUpTo = lastShownRow;
    m_inputDuringWaits = m_showAll;
    for (int first = lastShownRow + 1; first <= end;) {
        const int last = qMin(end, first + Pages::ViewerRowsPerSet - 1);
        const int before = int(m_shownPhotoTable.size());
        const QString html = rowsHtml(first, last);
        ProgramPage *target = page();
        QVariant put;
        callPage([&](auto done) { target->insertRowsBefore(QStringLiteral("ShowNext"), html, done); }, &put);
        if (!self || m_closing)
            return;
        // The ShowNext cell's row is the anchor; without it the date row is.
        if (!put.toBool()) {
            callPage([&](auto done) { target->insertRowsBefore(QStringLiteral("DateTime_1"), html, done); }, &put);
            if (!self || m_closing)
                return;
        }
        if (!put.toBool()) {
            m_shownPhotoTable.resize(before);
            logProblem(QStringLiteral("LoadThumbnailSet"), QStringLiteral("A set of rows did not reach the page."));
            break;
        }
        shownUpTo = last;
        if (m_showAll)
            meter->setValue(qMin(meter->maximum(), meter->value() + int(m_shownPhotoTable.size()) - before));
        QCoreApplication::processEvents(m_showAll ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (!self || m_closing)
            return;
        if (m_stopRequested) {
            m_stopRequested = false;
            break;
        }
        first = last + 1;
    }
    m_inputDuringWaits = false;
    m_lastShownRow = shownUpTo;
    setPhotoCountLabel();
    ProgramPage *target = page();
    const bool remain = m_lastShownRow < m_lastGridRow;
    if (remain) {
        target->setInnerHtml(QStringLiteral("ShowNext"), Pages::ViewerShowNextLink(m_lastShownRow));
    } else {
        target->setInnerHtml(QStringLiteral("ShowNext"), QString());
    }
    setPagingLabels(remain && m_shownPhotoTable.size() < m_photoTable.size());
    m_progress->hide();
    saveGridPage();
}

void frmWebSlideShow::pageCommand(const QString &value)
{
    if (m_busy || m_closing)
        return;
    if (ProgramPage *target = page())
        target->clearHidden1();
    const Pages::ViewerCommand command = Pages::ParseViewerCommand(value);
    const int count = int(m_photoTable.size());
    switch (command.kind) {
    case Pages::ViewerCommand::Kind::Next:
        if (command.argument == m_lastShownRow)
            showNext();
        break;
    case Pages::ViewerCommand::Kind::Check:
        if (command.argument < m_shownPhotoTable.size())
            checkPhoto(command.argument);
        break;
    case Pages::ViewerCommand::Kind::Photo:
        if (command.argument < count) {
            offlinePrompt();
            m_currentPhoto = command.argument;
            openPreview(m_currentPhoto, true);
        }
        break;
    case Pages::ViewerCommand::Kind::None:
    case Pages::ViewerCommand::Kind::Invalid:
        break;
    }
}

void frmWebSlideShow::showNext()
{
    if (m_busy || m_lastShownRow >= m_lastGridRow)
        return;
    if (m_parts.busy)
        m_parts.busy->showBusy(QStringLiteral("Please wait..."));
    m_chkSaveAll->setChecked(false);
    SetControlsEnabled(false);
    QPointer<frmWebSlideShow> self(this);
    LoadThumbnailSet(m_lastShownRow);
    if (!self)
        return;
    if (!m_closing)
        SetControlsEnabled(true);
    if (m_parts.busy)
        m_parts.busy->closeBusy();
}

void frmWebSlideShow::showAll()
{
    if (m_busy || m_lastShownRow >= m_lastGridRow)
        return;
    m_showAll = true;
    SetControlsEnabled(false);
    QPointer<frmWebSlideShow> self(this);
    buildGrid();
    if (!self || m_closing)
        return;
    if (m_gridReady)
        LoadThumbnailSet(m_lastShownRow);
    if (!self || m_closing)
        return;
    SetControlsEnabled(true);
    m_showAll = false;
}

void frmWebSlideShow::checkPhoto(int index)
{
    ProgramPage *target = page();
    if (!target)
        return;
    QPointer<frmWebSlideShow> self(this);
    // The page answers later; the flags change only if the window is still there.
    target->checkedByPrefix(QStringLiteral("checkbox_"), [self, index](const QVariant &answer) {
        if (!self || self->m_closing)
            return;
        const QVariantMap map = answer.toMap();
        const QStringList ticked = map.value(QStringLiteral("ticked")).toStringList();
        const int count = map.value(QStringLiteral("count")).toInt();
        if (index >= self->m_photoTable.size())
            return;
        if (ticked.contains(QStringLiteral("checkbox_%1").arg(index))) {
            self->m_photoTable[index].selected = QStringLiteral("1");
        } else {
            self->m_photoTable[index].selected = QStringLiteral("0");
            self->m_chkSaveAll->setChecked(false);
        }
        if (count > 0 && ticked.size() == count)
            self->m_chkSaveAll->setChecked(true);
    });
}

void frmWebSlideShow::selectAll(bool ticked)
{
    ProgramPage *target = page();
    if (!target || m_busy)
        return;
    QPointer<frmWebSlideShow> self(this);
    target->setCheckedByPrefix(QStringLiteral("checkbox_"), ticked, [self, ticked](const QVariant &answer) {
        if (!self)
            return;
        for (const QString &id : answer.toStringList()) {
            bool ok = false;
            const int index = id.mid(int(qstrlen("checkbox_"))).toInt(&ok);
            if (ok && index >= 0 && index < self->m_photoTable.size())
                self->m_photoTable[index].selected = ticked ? QStringLiteral("1") : QStringLiteral("0");
        }
    });
}

int frmWebSlideShow::selectedCount() const
{
    int count = 0;
    for (const PhotoTableRow &row : m_photoTable)
        count += row.selected == QLatin1String("1") ? 1 : 0;
    return count;
}

ImagePreviewHost *frmWebSlideShow::preview()
{
    if (m_parts.preview)
        return m_parts.preview;
    if (!m_ownPreview)
        m_ownPreview = std::make_unique<StandInImagePreview>();
    return m_ownPreview.get();
}

void frmWebSlideShow::openPreview(int index, bool fromGrid)
{
    if (index < 0 || index >= m_photoTable.size())
        return;
    ImagePreviewHost *host = preview();
    host->SetParent(this);
    if (fromGrid)
        host->setPhotoCount(int(m_photoTable.size()));
    host->setCurrentPhoto(index);
    const PhotoTableRow &row = m_photoTable.at(index);
    host->LoadImagePreview(fromGrid ? m_albumTitle : BuildAlbumTitle(false), row.src_big, row.caption);
    if (!host->previewVisible())
        host->showPreview();
}

void frmWebSlideShow::ShowNextInImagePreview()
{
    if (m_photoTable.isEmpty())
        return;
    m_currentPhoto = m_currentPhoto + 1 >= m_photoTable.size() ? 0 : m_currentPhoto + 1;
    openPreview(m_currentPhoto, false);
}

void frmWebSlideShow::ShowPrevInImagePreview()
{
    if (m_currentPhoto <= 0 || m_photoTable.isEmpty())
        return;
    --m_currentPhoto;
    openPreview(m_currentPhoto, false);
}

void frmWebSlideShow::ShowInFacebook()
{
    if (m_currentPhoto < 0 || m_currentPhoto >= m_photoTable.size())
        return;
    // Only a web address leaves the program; the link is service text.
    const QUrl address(HtmlDecode(m_photoTable.at(m_currentPhoto).link));
    if (!address.isValid()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        qWarning("The photo link %s is not a web address.", qUtf8Printable(address.toDisplayString().left(80)));
        return;
    }
    openAddress(address);
}

void frmWebSlideShow::openAddress(const QUrl &address)
{
    OpenAndTell(m_parts.opener, address, m_parts.messageBox, m_parts.state ? m_parts.state->AppTitle : QString(), this);
}

void frmWebSlideShow::workOutNeighbours()
{
    if (m_ownerId.isEmpty())
        return;
    QStringList ids;
    StoreError error;
    if (!AlbumsTable().ownerAlbumIds(m_ownerId, &ids, &error)) {
        logProblem(QStringLiteral("GetPrevNextAlbum"), error.description);
        return;
    }
    const Pages::ViewerNeighbours around = Pages::ViewerNeighbourAlbums(ids, m_albumId);
    if (!around.found)
        return;
    m_prevAlbum = around.previous;
    m_nextAlbum = around.next;
    m_btnPrevAlbum->setEnabled(!m_prevAlbum.isEmpty());
    m_btnNextAlbum->setEnabled(!m_nextAlbum.isEmpty());
}

void frmWebSlideShow::goToAlbum(bool next)
{
    const QString target = next ? m_nextAlbum : m_prevAlbum;
    if (target.isEmpty() || m_busy || !m_client)
        return;
    SetControlsEnabled(false);
    setEnabled(false);
    if (m_parts.browsing) {
        m_parts.browsing->AlbumSwitchPending = true;
        m_parts.browsing->AlbumViewerReady = false;
    }
    if (m_parts.busy)
        m_parts.busy->showBusy(QStringLiteral("Please wait..."));
    m_client->LoadAlbum(target, QString(), QString());
}

void frmWebSlideShow::updateAlbum()
{
    if (m_busy || !m_client)
        return;
    offlinePrompt();
    if (m_parts.reporter) {
        const std::optional<ToolsOptions> options = clsToolsOptions(*m_parts.reporter).rsToolsOptionsDetails();
        if (options && options->blnAlbumsUpdatePrompt) {
            frmDoNotShowMeAgaingMsg prompt(*m_parts.reporter, this);
            prompt.setMessage(kUpdateQuestion);
            prompt.exec();
            if (prompt.UpdatePromptDeclined())
                return;
        }
    }
    m_progress->setTitle(QStringLiteral("Updating Album..."));
    m_progress->showCentred();
    // The caller window of the load is the main window's, as the client knows it; the viewer shows
    // its own frame meanwhile.
    QPointer<frmWebSlideShow> self(this);
    m_client->LoadAlbum(m_albumId, QString(), QString());
    if (self)
        m_progress->hide();
}

void frmWebSlideShow::refreshPage()
{
    ProgramPage *target = page();
    if (!target || !m_parts.state || m_busy)
        return;
    QVariant html;
    QPointer<frmWebSlideShow> self(this);
    if (!callPage([&](auto done) { target->documentHtml(done); }, &html) || !self || html.toString().isEmpty())
        return;
    // Errors here are ignored: the page stays as it was.
    const QString path = m_parts.state->ResourcesFolder + QStringLiteral("RefreshAlbum.html");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(html.toString().toLocal8Bit() + "\r\n");
    file.close();
    QEventLoop loop;
    connect(target, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(kPageLimitMs, &loop, &QEventLoop::quit);
    target->load(QUrl::fromLocalFile(path));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void frmWebSlideShow::viewAsThumbnails()
{
    if (m_busy)
        return;
    ProgramPage *target = page();
    const QString path = m_parts.state ? m_parts.state->DataFolder + QStringLiteral("HTMLText/album.html") : QString();
    if (m_gridView && target && !path.isEmpty() && FileExists(path)) {
        QEventLoop loop;
        connect(target, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(kPageLimitMs, &loop, &QEventLoop::quit);
        QPointer<frmWebSlideShow> self(this);
        target->load(QUrl::fromLocalFile(path));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (self)
            target->setStyle(QString(), QStringLiteral("border"), QStringLiteral("1px solid #FFFFFF"));
        return;
    }
    m_btnNext->setEnabled(false);
    m_btnPrev->setEnabled(false);
    buildGrid();
}

void frmWebSlideShow::SetControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_chkSaveAll, m_btnUpdate, m_btnDownload, m_btnShare, m_btnClose, m_btnMaximize, m_btnMinimize,
             m_btnRefresh, m_lblShowAll, m_lblShowNext, m_btnNextAlbum, m_btnPrevAlbum})
        control->setEnabled(enabled);
    if (m_parts.mainWindow)
        m_parts.mainWindow->setEnabled(enabled);
    m_busy = !enabled;
    if (ProgramPage *target = page())
        target->setBusy(!enabled);
    if (!enabled)
        return;
    setPhotoCountLabel(); // a download that just ended may have saved photos
    m_btnPrevAlbum->setEnabled(false);
    m_btnNextAlbum->setEnabled(false);
    workOutNeighbours();
    // Show Next only while the page's link holds something.
    const bool remain = m_lastShownRow < m_lastGridRow;
    m_lblShowNext->setEnabled(remain);
    m_lblShowAll->setEnabled(remain);
    if (ProgramPage *target = page()) {
        QPointer<frmWebSlideShow> self(this);
        target->innerHtml(QStringLiteral("ShowNext"), [self](const QVariant &html) {
            if (self && !self->m_busy)
                self->m_lblShowNext->setEnabled(!html.isNull() && !html.toString().isEmpty());
        });
    }
}

QMenu *frmWebSlideShow::openActionMenu(const QString &buttonName)
{
    const bool collage = buttonName == QLatin1String("btnGallery");
    QMenu *menu = collage ? m_ctDropMenu2 : m_ctDropMenu1;
    menu->clear();
    const QList<Pages::ViewerMenuItem> items =
        collage ? Pages::ViewerCollageItems(selectedCount(), m_gridView)
                : Pages::ViewerActionItems(selectedCount(), m_gridView, int(m_shownPhotoTable.size()),
                                           int(m_photoTable.size()));
    for (const Pages::ViewerMenuItem &item : items)
        menu->addAction(item.text)->setEnabled(item.enabled);
    m_menu1Download = buttonName == QLatin1String("btnDownload");
    QWidget *button = buttonName == QLatin1String("btnDownload") ? static_cast<QWidget *>(m_btnDownload)
                      : buttonName == QLatin1String("btnShare")  ? static_cast<QWidget *>(m_btnShare)
                                                                 : static_cast<QWidget *>(m_btnGallery);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
}

void frmWebSlideShow::runMenuItem(const QString &menuName, const QString &item)
{
    offlinePrompt();
    const bool collage = menuName == QLatin1String("ctDropMenu2");
    const ViewerParts::Action &action = collage           ? m_parts.shareCollage
                                        : m_menu1Download ? m_parts.downloadPhotos
                                                          : m_parts.createHtmlPage;
    if (action) {
        action(*this, item);
        return;
    }
    const QString what = collage           ? QStringLiteral("Sharing as a collage")
                         : m_menu1Download ? QStringLiteral("Downloading photos")
                                           : QStringLiteral("Creating an HTML page");
    if (m_parts.messageBox)
        m_parts.messageBox->showMessage(what + QStringLiteral(" is not available yet."), MsgStyle::Information,
                                        m_parts.state ? m_parts.state->AppTitle : QString());
}

QString frmWebSlideShow::ProgressStatus() const
{
    return m_progress->title();
}

QProgressBar *frmWebSlideShow::ProgressBar() const
{
    return m_progress->meter();
}

bool frmWebSlideShow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_lblShowNext && m_lblShowNext->isEnabled()) {
            QTimer::singleShot(0, this, &frmWebSlideShow::showNext);
            return true;
        }
        if (watched == m_lblShowAll && m_lblShowAll->isEnabled()) {
            QTimer::singleShot(0, this, &frmWebSlideShow::showAll);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == m_titleBar || watched == m_lblTitle) && !m_maximised
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        DragWindow(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmWebSlideShow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // A set of rows, a page wait or an album switch may be running below this call: they see the
    // flag and end, and the window is deleted once control is back in the event loop.
    m_closing = true;
    m_stopRequested = true;
    if (m_ownPreview)
        m_ownPreview->closePreview();
    else if (m_parts.preview) {
        m_parts.preview->closePreview();
        // The preview outlives this viewer: it must not call back into it.
        m_parts.preview->SetParent(nullptr);
    }
    if (m_parts.browsing)
        m_parts.browsing->AlbumViewerReady = true;
    // A viewer closed while busy had the main window disabled: it gets it back whoever opened it.
    if (m_busy && m_parts.mainWindow)
        m_parts.mainWindow->setEnabled(true);
    m_busy = false;
    if (m_ownerName.isEmpty() && m_parts.mainWindow) {
        m_parts.mainWindow->raise();
        m_parts.mainWindow->activateWindow();
        if (!m_parts.browsing || m_parts.browsing->AlbumViewerReady)
            m_parts.mainWindow->setEnabled(true);
    }
    event->accept();
    emit unloaded();
    deleteLater();
}
