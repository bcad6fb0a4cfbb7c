/*
 * A frameless, topmost prompt that only a successful recheck or ending the program can dismiss.
 * Try again runs ConnectivityCheck on the shared Connectivity state with the probe, refreshes the
 * text, and accepts once InternetAvailable is true. Exit Kivra calls EndProgram(0). The text
 * depends on refusedCertificate: when it is empty the general text is shown, otherwise that value
 * followed by the certificate explanation. Each new refused value is logged once through the
 * optional reporter. The reject and closeEvent overrides ignore Escape and close requests.
 */
#include "frminternetconnection.h"

#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/programend.h"
#include "shell/titlebar.h"
#include "base/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kGeneralText =
    QStringLiteral("Error encountered while connecting to the Internet. Please Exit Kivra, and try "
                   "again later.");

} // namespace

frmInternetConnection::frmInternetConnection(Connectivity &connectivity, ConnectivityProbe &probe,
                                             const ErrorReporter *reporter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_connectivity(connectivity),
      m_probe(probe), m_reporter(reporter),
      m_titleBar(new TitleBar(QStringLiteral("Internet Connection Error"), false, this)),
      m_label(new QLabel(kGeneralText, this)), m_tryAgain(new QPushButton(QStringLiteral("Try again"), this)),
      m_exit(new QPushButton(QStringLiteral("Exit Kivra"), this))
{
    setObjectName(QStringLiteral("frmInternetConnection"));
    setWindowTitle(QStringLiteral("Internet Connection Error"));
    m_tryAgain->setObjectName(QStringLiteral("TryAgain"));
    m_exit->setObjectName(QStringLiteral("ExitKivra"));
    m_tryAgain->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_tryAgain);
    buttons->addWidget(m_exit);
    LayOutPrompt(this, m_titleBar, m_label, buttons);
    setFixedWidth(TwipsToPixels(6000));

    connect(m_tryAgain, &QPushButton::clicked, this, &frmInternetConnection::tryAgain);
    connect(m_exit, &QPushButton::clicked, this, [] { EndProgram(0); });
    // Called here so that the first text, and the first log entry, already reflect the last check.
    showWhatFailed();
}

void frmInternetConnection::showWhatFailed()
{
    const QString refused = m_connectivity.refusedCertificate;
    m_label->setText(refused.isEmpty()
                         ? kGeneralText
                         : refused
                               + QStringLiteral("\n\nKivra does not connect to a service whose certificate "
                                                "it cannot trust. Please Exit Kivra, and try again later."));
    // m_logged keeps the last logged refusal, so repeated failures with the same value log once.
    // An empty value does not reset it: A, then empty, then A logs A only once.
    if (refused.isEmpty() || refused == m_logged)
        return;
    m_logged = refused;
    // The reporter is optional; without one the text still changes but nothing is logged.
    if (m_reporter)
        m_reporter->LogError({QStringLiteral("Internet Connection"), QStringLiteral("frmInternetConnection"),
                              QStringLiteral("ConnectivityCheck"), -1, refused, QStringLiteral("Kivra")});
}

void frmInternetConnection::tryAgain()
{
    // When the connection is already available, the check is skipped and the prompt accepts at
    // once.
    if (!m_connectivity.InternetAvailable) {
        m_tryAgain->setEnabled(false);
        // The button is disabled and the busy cursor shown only for the duration of the check
        // call, then both are restored before the text is refreshed.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        ConnectivityCheck(m_connectivity, m_probe);
        QApplication::restoreOverrideCursor();
        m_tryAgain->setEnabled(true);
        showWhatFailed();
    }
    if (m_connectivity.InternetAvailable) {
        // m_closing is set before accepting, so closeEvent stops swallowing close requests from
        // this point on.
        m_closing = true;
        accept();
    }
}

void frmInternetConnection::reject()
{
    // Escape does not get past the prompt: only a working connection or "Exit Kivra" does.
}

void frmInternetConnection::closeEvent(QCloseEvent *event)
{
    // Until a check succeeds, every close request is ignored; Exit Kivra ends the program without
    // closing the dialog.
    if (!m_closing)
        event->ignore();
}

void InternetPromptWindow::showModal()
{
    // A fresh prompt is built for each showing, so m_logged starts empty. exec blocks until the
    // connection is found or the program ends.
    frmInternetConnection prompt(m_connectivity, m_probe, m_reporter);
    prompt.exec();
}
