/*
 * Floating progress frame shown over its parent during long retrievals and downloads. The
 * constructor builds the title bar, meter, status, an optional detail line and Cancel, fixes the
 * size and leaves the frame hidden until `showCentred`. `startActivity` starts an 800 ms timer,
 * and each `tick` rewrites the title as m_baseText plus one to six dots; `setTitle` and the
 * download case reset that base text, and `DisableTimer` stops it. Mouse events on the title label
 * are filtered to drag the frame, and Cancel is passed on as the cancelClicked signal.
 */
#include "updateprogresspanel.h"

#include "base/twips.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kRetrieving = QStringLiteral("Retrieving Albums from Facebook.");
} // namespace

UpdateProgressPanel::UpdateProgressPanel(QWidget *parent)
    : QFrame(parent), m_title(new QLabel(this)), m_meter(new QProgressBar(this)),
      m_status(new QLabel(QStringLiteral("Please wait..."), this)), m_detail(new QLabel(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("fraProgressbar"));
    m_title->setObjectName(QStringLiteral("lblUpdateCaption"));
    m_meter->setObjectName(QStringLiteral("pbr1"));
    m_status->setObjectName(QStringLiteral("lblPbrCaption"));
    m_detail->setObjectName(QStringLiteral("lblPbrDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    // Hidden until `setDetail` receives a non-empty text; the fixed height set below has no room
    // for this line.
    m_detail->hide();
    m_cancel->setObjectName(QStringLiteral("btnProgressCancel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#fraProgressbar { background: white; border: 1px solid rgb(55, 84, 142); }"
                                 "#lblUpdateCaption { background: rgb(55, 84, 142); color: white; font-weight: bold;"
                                 " padding: 4px; }"));
    m_title->setCursor(Qt::SizeAllCursor);
    // The panel watches its own title label so that `eventFilter` can turn presses and moves on it
    // into a drag.
    m_title->installEventFilter(this);
    m_meter->setTextVisible(false);
    m_status->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_title);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addWidget(m_meter);
    body->addWidget(m_status);
    body->addWidget(m_detail);
    body->addWidget(m_cancel, 0, Qt::AlignRight);
    layout->addLayout(body);
    // Fixed size from twips, so after this the height changes only through the adjustment in
    // `setDetail`.
    setFixedSize(TwipsToPixels(6000), TwipsToPixels(1800));

    m_timer->setInterval(800);
    connect(m_timer, &QTimer::timeout, this, &UpdateProgressPanel::tick);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateProgressPanel::cancelClicked);
    hide();
}

void UpdateProgressPanel::setTitle(const QString &title)
{
    m_title->setText(title);
    m_baseText = title;
}

QString UpdateProgressPanel::title() const
{
    return m_title->text();
}

void UpdateProgressPanel::setStatus(const QString &status)
{
    m_status->setText(status);
}

QString UpdateProgressPanel::status() const
{
    return m_status->text();
}

void UpdateProgressPanel::setDetail(const QString &detail)
{
    const bool had = !m_detailText.isEmpty();
    m_detailText = detail;
    m_detail->setToolTip(detail);
    // Elided against the panel's current width less 24 pixels. The full text stays in m_detailText
    // and in the tool tip.
    m_detail->setText(m_detail->fontMetrics().elidedText(detail, Qt::ElideMiddle, width() - 24));
    m_detail->setVisible(!detail.isEmpty());
    const int line = m_detail->sizeHint().height() + 6;
    // The height changes only when the line appears or disappears. Going from empty to text adds
    // the line's height plus 6, and going back removes the same amount. Swapping one non-empty
    // text for another leaves the size alone.
    if (had != !detail.isEmpty())
        setFixedHeight(height() + (had ? -line : line));
}

QString UpdateProgressPanel::detail() const
{
    return m_detailText;
}

void UpdateProgressPanel::setCancelEnabled(bool enabled)
{
    m_cancel->setEnabled(enabled);
}

void UpdateProgressPanel::startActivity(ProgressActivity activity)
{
    m_timer->start();
    switch (activity) {
    case ProgressActivity::RetrievingAlbums:
        m_status->setText(kRetrieving + QStringLiteral(" Please wait..."));
        break;
    case ProgressActivity::DownloadingPhotos:
        // The count is the meter's maximum plus one, so the meter must be ranged before this call.
        // With a maximum of 49 the title reads "Downloading 50 Photos. Please do be patient".
        m_baseText = QStringLiteral("Downloading %1 Photos. Please do be patient").arg(m_meter->maximum() + 1);
        m_title->setText(m_baseText);
        break;
    }
}

void UpdateProgressPanel::DisableTimer()
{
    m_timer->stop();
}

bool UpdateProgressPanel::animating() const
{
    return m_timer->isActive();
}

void UpdateProgressPanel::tick()
{
    // Cycles through 1 to 6: 0 becomes 1, 5 becomes 6, and 6 wraps back to 1. The title therefore
    // grows by one dot per tick and then restarts.
    m_dots = m_dots % 6 + 1;
    m_title->setText(m_baseText + QString(m_dots, QLatin1Char('.')));
}

void UpdateProgressPanel::showCentred()
{
    // Centred only when there is a parent; otherwise the panel is shown wherever it already is.
    if (QWidget *area = parentWidget())
        move((area->width() - width()) / 2, (area->height() - height()) / 2);
    show();
    raise();
}

bool UpdateProgressPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The title drags the panel inside its parent, as a title bar drags a window.
    if (watched == m_title) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // The offset between the pointer's global position and the panel's position is
                // kept, so later moves hold the grab point under the pointer instead of jumping.
                m_dragOffset = mouse->globalPosition().toPoint() - pos();
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            // Moves only while a left press on the title started a drag. Returning true consumes
            // the event, so the label does nothing else with it.
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A release ends the drag but is not consumed, so it still reaches the normal handling
            // below.
            m_dragging = false;
        }
    }
    return QFrame::eventFilter(watched, event);
}
