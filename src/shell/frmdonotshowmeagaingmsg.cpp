/*
 * Asks whether to update the albums, with Yes, No and a checkbox to stop asking, and writes the
 * answer to a stored option that the caller can also read back. setMessage picks the option. An
 * empty message keeps the default text and the answer goes to SetStartupBool. A non-empty one
 * replaces the text, and the answer goes to SetAlbumsUpdatePromptOption and is also kept in
 * m_albumsUpdatePrompt. Yes and No store the option through answer. The close button and Escape go
 * to reject, which stores nothing and counts as declined.
 */
#include "frmdonotshowmeagaingmsg.h"

#include "base/appstate.h"
#include "base/errorreport.h"
#include "shell/titlebar.h"
#include "base/twips.h"
#include "store/options.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The title bar is built with `true` and the Internet prompt's with `false`; this one's close
// button is connected below.
frmDoNotShowMeAgaingMsg::frmDoNotShowMeAgaingMsg(ErrorReporter &reporter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_reporter(reporter),
      m_titleBar(new TitleBar(QStringLiteral("Album Update"), true, this)),
      m_label(new QLabel(QStringLiteral("Depending on the Internet Speed, and the number of Albums, this can be a time "
                                        "consuming activity. Please do be patient. Do you want to update the Albums? "),
                         this)),
      m_doNotShow(new QCheckBox(QStringLiteral("Don't show this message again"), this)),
      m_yes(new QPushButton(QStringLiteral("Yes"), this)), m_no(new QPushButton(QStringLiteral("No"), this))
{
    setObjectName(QStringLiteral("frmDoNotShowMeAgaingMsg"));
    setWindowTitle(QStringLiteral("Album Update"));
    m_doNotShow->setObjectName(QStringLiteral("DoNotShowAgain"));
    m_yes->setObjectName(QStringLiteral("Yes"));
    m_no->setObjectName(QStringLiteral("No"));
    m_yes->setDefault(true);
    m_titleBar->closeButton()->setToolTip(QStringLiteral("Close"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_doNotShow, 1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    LayOutPrompt(this, m_titleBar, m_label, buttons);
    setFixedWidth(TwipsToPixels(6300));

    connect(m_yes, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_no, &QPushButton::clicked, this, [this] { answer(false); });
    connect(m_titleBar, &TitleBar::closeClicked, this, &frmDoNotShowMeAgaingMsg::reject);
}

void frmDoNotShowMeAgaingMsg::setMessage(const QString &message)
{
    m_message = message;
    if (!message.isEmpty())
        m_label->setText(message);
}

void frmDoNotShowMeAgaingMsg::answer(bool yes)
{
    // storeOption must run before m_message is cleared, because it reads m_message to choose which
    // option to write.
    if (yes) {
        storeOption();
        m_declined = false;
    } else {
        m_declined = true;
        storeOption();
    }
    m_message.clear();
    // This calls done directly rather than reject, so No stores the option, while the reject
    // override stores nothing.
    QDialog::done(yes ? Accepted : Rejected);
}

void frmDoNotShowMeAgaingMsg::reject()
{
    m_declined = true;
    m_message.clear();
    QDialog::reject();
}

void frmDoNotShowMeAgaingMsg::storeOption()
{
    // The stored value means "keep asking": if the box is ticked, false is written.
    const bool value = !m_doNotShow->isChecked();
    Result<void> stored;
    if (!m_message.isEmpty()) {
        stored = SetAlbumsUpdatePromptOption(value);
        // The value is recorded even when the store fails, so AlbumsUpdatePrompt reports what was
        // chosen, not what was saved.
        m_albumsUpdatePrompt = value;
    } else {
        stored = SetStartupBool(value);
    }
    // A failed store is only reported; the dialog still closes with the chosen result.
    if (!stored)
        m_reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("frmDoNotShowMeAgaingMsg"),
                               QStringLiteral("storeOption"), 1, stored.error(), QStringLiteral("SQLite"));
}
