/*
 * Builds the viewer's progress frame: a coloured title bar over the progress bar, an optional
 * detail line, and a row with Cancel and Close, stacked top to bottom. The buttons only re-emit
 * their clicks as the frame's own signals, so the viewer decides what each does. The frame watches
 * its title label through its own event filter, which turns a left press, a move and a release on
 * the title into dragging the whole frame inside its parent.
 */
#include "viewer/viewerprogress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ViewerProgress::ViewerProgress(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("ViewerProgress { background: white; border: 1px solid rgb(59, 89, 152); }"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblProgressTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(
        QStringLiteral("QLabel { background: rgb(59, 89, 152); color: white; font-weight: bold; padding: 4px; }"));
    // Without this filter the title's mouse events never reach eventFilter, and the frame could
    // not be dragged.
    m_title->installEventFilter(this);
    m_meter = new QProgressBar(this);
    m_meter->setObjectName(QStringLiteral("ProgressBar"));
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("lblProgressDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setContentsMargins(6, 0, 6, 0);
    // Stays hidden until setDetail gets a non-empty text.
    m_detail->hide();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnProgressCancel"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("btnProgressClose"));
    connect(m_cancel, &QPushButton::clicked, this, &ViewerProgress::cancelClicked);
    connect(m_close, &QPushButton::clicked, this, &ViewerProgress::closeClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 8);
    layout->addWidget(m_title);
    layout->addWidget(m_meter);
    layout->addWidget(m_detail);
    layout->addLayout(buttons);
    // The starting size; setDetail may later make it taller.
    resize(360, 120);
}

void ViewerProgress::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString ViewerProgress::title() const
{
    return m_title->text();
}

void ViewerProgress::setDetail(const QString &detail)
{
    m_detailText = detail;
    m_detail->setToolTip(detail);
    // The cut is measured against the frame's width less 16 pixels. The full text stays in
    // m_detailText and the tool tip, so detail() returns it uncut.
    m_detail->setText(m_detail->fontMetrics().elidedText(detail, Qt::ElideMiddle, width() - 16));
    m_detail->setVisible(!detail.isEmpty());
    // The frame only grows here: hiding the detail again keeps the taller size.
    if (!detail.isEmpty())
        resize(width(), qMax(height(), sizeHint().height()));
}

QString ViewerProgress::detail() const
{
    return m_detailText;
}

void ViewerProgress::showCentred()
{
    // The position is in the parent's coordinates: an 800 by 600 parent and the 360 by 120 frame
    // give (220, 240). Without a parent the frame keeps its position.
    if (QWidget *holder = parentWidget())
        move((holder->width() - width()) / 2, (holder->height() - height()) / 2);
    show();
    raise();
}

bool ViewerProgress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // The grab offset lets each move keep the grabbed point of the title under the
            // pointer.
            m_dragOffset = mouse->globalPosition().toPoint() - pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_dragging) {
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        // A release of any button ends the drag. All three handled events are consumed, so the
        // label does not act on them.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
            return true;
        }
    }
    // Events on other objects, and other event types on the title, go on as normal.
    return QFrame::eventFilter(watched, event);
}
