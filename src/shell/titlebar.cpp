/*
 * Builds the custom title bar of borderless windows and the frame that places it above a prompt's
 * message and buttons. The bar paints its own blue background through a style sheet keyed on its
 * object name. The close glyph only passes its click on as closeClicked; the owner decides what
 * that does.
 */
#include "titlebar.h"

#include "shell/windowhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TitleBar::TitleBar(const QString &caption, bool withCloseButton, QWidget *parent)
    : QWidget(parent), m_caption(new QLabel(caption, this))
{
    setObjectName(QStringLiteral("TitleBar"));
    // Without this attribute, the #TitleBar background rule would not paint on a plain QWidget
    // subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#TitleBar { background: rgb(59,89,153); }"
                       "#TitleBar QLabel { color: white; font-weight: bold; }"
                       "#TitleBar QToolButton { color: white; border: none; font-weight: bold; padding: 0 6px; }"
                       "#TitleBar QToolButton:hover { background: rgb(55,84,142); }"));
    m_caption->setObjectName(QStringLiteral("Caption"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->addWidget(m_caption, 1);
    if (withCloseButton) {
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("CloseButton"));
        m_close->setText(QStringLiteral("\u2715"));
        m_close->setToolTip(QStringLiteral("Close"));
        // Clicking the glyph does not take focus from the window's controls.
        m_close->setFocusPolicy(Qt::NoFocus);
        connect(m_close, &QToolButton::clicked, this, &TitleBar::closeClicked);
        layout->addWidget(m_close);
    }
    // Two filters are needed because presses on the caption label go to the label, not to the bar.
    // Each filter is parented to the widget it watches.
    new TitleBarDrag(this);
    new TitleBarDrag(m_caption);
}

void LayOutPrompt(QWidget *window, TitleBar *titleBar, QLabel *message, QLayout *buttons)
{
    window->setStyleSheet(QStringLiteral("%1 { background: white; border: 1px solid rgb(55,84,142); }")
                              .arg(QLatin1StringView(window->metaObject()->className())));
    message->setObjectName(QStringLiteral("Label"));
    message->setWordWrap(true);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->setSpacing(12);
    body->addWidget(message, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addLayout(body);
}
