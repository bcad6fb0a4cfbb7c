/*
 * Stands in for the album gallery as a white panel with a count label and an update button. The
 * button is made by zqControls::create, and clicking it runs the update action stored through
 * GalleryHost. UserControlInitialize marks the panel initialized and lists "All". Each listing
 * counts that owner's albums in the app database, updates the label and bumps the listing counter
 * that tests read. EnableDisableControls switches the host's controls, the button and the shared
 * busy flag together.
 */
#include "galleryplaceholder.h"

#include "base/browsingstate.h"
#include "store/connection.h"
#include "store/friendsearch.h"

#include "zqbutton.h"
#include "zqfactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

GalleryPlaceholder::GalleryPlaceholder(BrowsingState &browsing, QWidget *parent)
    : QFrame(parent), m_browsing(browsing), m_countLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("ctlFriendAlbum"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);

    m_countLabel->setObjectName(QStringLiteral("lblAlbumCount"));
    m_update = zqControls::create(QStringLiteral("zqButtonCtl.zqButton"), this);
    m_update->setObjectName(QStringLiteral("btnUpdate"));
    // If the factory returns something other than a zqButton, the caption, tooltip and click
    // wiring are skipped, while the fixed size and enabling still apply through QWidget.
    if (auto *button = qobject_cast<zqButton *>(m_update)) {
        button->setCaption(QStringLiteral("Update"));
        button->setToolTip(QStringLiteral("Update All Albums"));
        // The action is read at click time, so setUpdateAction may come after construction; with
        // no action set, a click does nothing.
        connect(button, &zqButton::Click, this, [this] {
            if (m_updateAction)
                m_updateAction();
        });
    }
    m_update->setFixedSize(90, 25);

    auto *caption = new QHBoxLayout;
    caption->addWidget(m_countLabel, 1);
    caption->addWidget(m_update);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(caption);
    auto *note = new QLabel(QStringLiteral("Albums are listed here."), this);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: gray"));
    layout->addWidget(note, 1);
    m_countLabel->setText(QStringLiteral("Showing Albums: 0"));
}

void GalleryPlaceholder::UserControlInitialize()
{
    m_initialized = true;
    CallCboAlbumOwnerChange(QStringLiteral("All"));
}

void GalleryPlaceholder::CallCboAlbumOwnerChange(const QString &owner)
{
    // An empty owner is listed as "All", and a failed count is logged and shown as 0.
    m_owner = owner.isEmpty() ? QStringLiteral("All") : owner;
    const Result<int> counted = CountOwnerAlbums(AppDatabase(), m_owner);
    if (!counted)
        qWarning("The albums could not be counted: %s", qUtf8Printable(counted.error()));
    m_count = counted.valueOr(0);
    // Only the "All" listing decides GalleryEmpty; one owner having no albums says nothing about
    // the whole gallery.
    if (m_owner == QLatin1String("All"))
        m_galleryEmpty = m_count == 0;
    ++m_listings;
    m_countLabel->setText(QStringLiteral("Showing Albums: %1").arg(m_count));
}

void GalleryPlaceholder::EnableDisableControls(bool enable)
{
    if (m_host)
        m_host->setHostControlsEnabled(enable);
    m_update->setEnabled(enable);
    // The shared browsing state is marked busy exactly while the controls are disabled.
    m_browsing.BrowserBusy = !enable;
}
