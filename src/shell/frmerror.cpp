/*
 * An error window that says the program will shut down. A Details button grows it to reveal a
 * read-only report; the report box sits below the collapsed window's bottom edge. The window's
 * state is read from the button text, so the text and the height always change together.
 * ErrorWindowHost shows the window modally and calls EndProgram(1) once it closes, whichever way
 * it was closed.
 */
#include "frmerror.h"

#include "base/appstate.h"
#include "base/programend.h"
#include "shell/shellpictures.h"
#include "base/twips.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {
const QString kCollapsed = QStringLiteral("&Details >>");
const QString kExpanded = QStringLiteral("<< &Details");
constexpr int kCollapsedHeight = 2235;
constexpr int kExpandedHeight = 4245;
constexpr int kWidth = 6600;
} // namespace

frmError::frmError(const AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_message(
          new QLabel(QStringLiteral("An unexpected error has occurred, which will cause the program to shut down. "
                                    "If the problem persists, contact the program vendor.\nClick the Details "
                                    "button to view the description of the error."),
                     this)),
      m_details(new QPlainTextEdit(this)), m_detailsButton(new QPushButton(kCollapsed, this)),
      m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(state.AppTitle);
    setWindowIcon(ShellPictures::programIcon());
    m_message->setObjectName(QStringLiteral("Message"));
    m_details->setObjectName(QStringLiteral("Details"));
    m_detailsButton->setObjectName(QStringLiteral("DetailsButton"));
    m_close->setObjectName(QStringLiteral("Close"));
    m_close->setDefault(true);

    // All sizes are in pixels after this point; the twip constants are converted once here.
    const int width = TwipsToPixels(kWidth);
    const int collapsed = TwipsToPixels(kCollapsedHeight);
    const int margin = 12;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setGeometry(margin, margin, 32, 32);
    m_message->setWordWrap(true);
    // The message sits 44 pixels right of the 32-pixel icon. Its height is the collapsed height
    // minus 64, which leaves a 12-pixel gap above the buttons' 28-pixel row.
    m_message->setGeometry(margin + 44, margin, width - 2 * margin - 44, collapsed - 3 * margin - 28);
    const int buttonsTop = collapsed - margin - 28;
    // Two 100-pixel buttons end 12 pixels from the right edge with 8 pixels between them, so
    // Details spans width-220 to width-120.
    m_detailsButton->setGeometry(width - margin - 2 * 100 - 8, buttonsTop, 100, 28);
    m_close->setGeometry(width - margin - 100, buttonsTop, 100, 28);
    // Below the collapsed window's bottom edge: seen only when expanded.
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box starts exactly at the collapsed height and stops 12 pixels above the expanded bottom
    // edge.
    m_details->setGeometry(margin, collapsed, width - 2 * margin, TwipsToPixels(kExpandedHeight) - collapsed - margin);
    setFixedSize(width, collapsed);

    connect(m_detailsButton, &QPushButton::clicked, this, &frmError::toggleDetails);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void frmError::toggleDetails()
{
    // If the button still shows kCollapsed, the window is currently collapsed, so this click
    // expands it.
    const bool expand = m_detailsButton->text() == kCollapsed;
    m_detailsButton->setText(expand ? kExpanded : kCollapsed);
    setFixedHeight(TwipsToPixels(expand ? kExpandedHeight : kCollapsedHeight));
}

bool frmError::event(QEvent *event)
{
    // The report is copied into the box on every show and activation, so a setErrMsg made before
    // showing, or between activations, is what the user sees.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        m_details->setPlainText(m_errMsg);
    return QDialog::event(event);
}

void ErrorWindowHost::showError(const QString &report)
{
    {
        // The window is scoped so that it is destroyed before the program ends.
        frmError window(m_state);
        window.setErrMsg(report);
        window.exec();
    }
    EndProgram(1);
}
