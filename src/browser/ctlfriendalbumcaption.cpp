/*
 * Builds and lays out the gallery's caption bar: the Update, refresh and Options buttons, the
 * album count, the Show Next and Show All link labels, and four vertical separators. layoutCaption
 * places them from left to right, each after the right edge of the one before. The Options button
 * is the exception and stays anchored to the right edge. The same pass centres the "nothing to
 * show" message, so this file is re-run whenever the count text or the widget's size changes.
 */
#include "ctlfriendalbum.h"

#include "base/twips.h"
#include "browser/updateprogresspanel.h"

#include "zqbutton.h"
#include "zqfactory.h"

#include <QLabel>
#include <QMenu>

// The caption bar over the gallery: its buttons, links and separators, and where they stand.

namespace {
// These labels act as links through ctlFriendAlbum's event filter. The stylesheet turns them grey
// when they are disabled.
QLabel *linkLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: rgb(59, 89, 153); font-weight: bold; }"
                                        "QLabel:disabled { color: rgb(160, 160, 160); }"));
    return label;
}
} // namespace

void ctlFriendAlbum::buildCaption()
{
    m_caption->setObjectName(QStringLiteral("fraLiveCaption"));
    m_caption->setStyleSheet(QStringLiteral("#fraLiveCaption { background: rgb(237, 239, 244); }"));
    m_btnUpdate =
        makeButton(QStringLiteral("btnUpdate"), QStringLiteral("Update"), QStringLiteral("Update All Albums"));
    m_btnRefresh = makeButton(QStringLiteral("btnRefresh"), QStringLiteral("\u21BB"), QStringLiteral("Refresh"));
    m_cmdOptionsMenu =
        makeButton(QStringLiteral("cmdOptionsMenu"), QStringLiteral("Options \u25BE"), QStringLiteral("More Options"));
    m_btnUpdate->setFixedSize(TwipsToPixels(1200), TwipsToPixels(375));
    m_btnRefresh->setFixedSize(TwipsToPixels(375), TwipsToPixels(375));
    m_cmdOptionsMenu->setFixedSize(TwipsToPixels(1300), TwipsToPixels(375));
    m_lblAlbumCount = new QLabel(m_caption);
    m_lblAlbumCount->setObjectName(QStringLiteral("lblAlbumCount"));
    m_lblShowNext = linkLabel(QStringLiteral("lblShowNext"), QStringLiteral("Show Next"), m_caption);
    m_lblShowAll = linkLabel(QStringLiteral("lblShowAll"), QStringLiteral("Show All"), m_caption);
    // Lets ctlFriendAlbum::eventFilter turn left-clicks on the labels into showNext and showAll.
    m_lblShowNext->installEventFilter(this);
    m_lblShowAll->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        m_lines[i] = new QFrame(m_caption);
        m_lines[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        m_lines[i]->setFrameShape(QFrame::VLine);
        m_lines[i]->setStyleSheet(QStringLiteral("color: rgb(180, 188, 206);"));
    }
    // Update does nothing until setUpdateAction has supplied an action.
    connect(m_btnUpdate, &zqButton::Click, this, [this] {
        if (m_updateAction)
            m_updateAction();
    });
    connect(m_btnRefresh, &zqButton::Click, this, &ctlFriendAlbum::refresh);
    connect(m_cmdOptionsMenu, &zqButton::Click, this, [this] {
        // The options menu is rebuilt on each click because its items depend on m_zoom. It pops up
        // at the button's bottom-right corner.
        m_optionsMenu->clear();
        for (const GalleryMenus::Option option : GalleryMenus::options(m_zoom))
            m_optionsMenu->addAction(QLatin1Char(' ') + GalleryMenus::caption(option))->setData(int(option));
        m_optionsMenu->popup(
            m_cmdOptionsMenu->mapToGlobal(QPoint(m_cmdOptionsMenu->width(), m_cmdOptionsMenu->height())));
    });
}

zqButton *ctlFriendAlbum::makeButton(const QString &name, const QString &caption, const QString &tip)
{
    QString error;
    // The button comes from the zq control factory by its registered name. A failed creation stops
    // debug builds with the factory's error text.
    auto *button =
        qobject_cast<zqButton *>(zqControls::create(QStringLiteral("zqButtonCtl.zqButton"), m_caption, {}, &error));
    Q_ASSERT_X(button, "ctlFriendAlbum", qPrintable(error));
    button->setObjectName(name);
    button->setCaption(caption);
    button->setToolTip(tip);
    return button;
}

void ctlFriendAlbum::layoutCaption()
{
    // Centres the buttons vertically in the caption strip.
    const int top = (TwipsToPixels(kCaptionTwips) - m_btnUpdate->height()) / 2;
    m_btnUpdate->move(TwipsToPixels(120), top);
    m_btnRefresh->move(m_btnUpdate->geometry().right() + TwipsToPixels(90), top);
    const int lineTop = TwipsToPixels(90);
    const int lineHeight = TwipsToPixels(kCaptionTwips - 180);
    m_lines[0]->setGeometry(m_btnRefresh->geometry().right() + TwipsToPixels(115), lineTop, 2, lineHeight);
    // Each label is sized to its text before it is placed. A longer count therefore pushes the
    // second separator, Show Next, the third separator and Show All further right.
    m_lblAlbumCount->adjustSize();
    m_lblAlbumCount->move(m_lines[0]->x() + TwipsToPixels(115),
                          (TwipsToPixels(kCaptionTwips) - m_lblAlbumCount->height()) / 2);
    const int line1 = m_lblAlbumCount->x() + m_lblAlbumCount->width() + TwipsToPixels(115);
    m_lines[1]->setGeometry(line1, lineTop, 2, lineHeight);
    m_lblShowNext->adjustSize();
    m_lblShowNext->move(line1 + TwipsToPixels(115), m_lblAlbumCount->y());
    m_lines[2]->setGeometry(m_lblShowNext->geometry().right() + TwipsToPixels(115), lineTop, 2, lineHeight);
    m_lblShowAll->adjustSize();
    m_lblShowAll->move(m_lines[2]->x() + TwipsToPixels(115), m_lblAlbumCount->y());
    m_cmdOptionsMenu->move(m_caption->width() - m_cmdOptionsMenu->width() - TwipsToPixels(165), top);
    // The last separator sits just left of the right-anchored Options button.
    m_lines[3]->setGeometry(m_cmdOptionsMenu->x() - TwipsToPixels(30) - 2, lineTop, 2, lineHeight);
    m_lblNoneMsg->adjustSize();
    // Centred across the frame, and raised above the frame's vertical middle by a fixed amount.
    m_lblNoneMsg->move((m_fraNone->width() - m_lblNoneMsg->width()) / 2,
                       m_fraNone->height() / 2 - TwipsToPixels(365) - m_lblNoneMsg->height() / 2);
}
