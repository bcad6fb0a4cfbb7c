/*
 * A modal, frameless "Options" dialog that edits the export's header and footer. It has rich-text
 * panes for two header lines and the footer, font and alignment lists, four colour swatches and a
 * Remember box. The constructor fills every control from the incoming settings, lays them out
 * through fieldGrid, swatchRow and buttonRow, and raises PublishingState's
 * HeaderFooterDesignerOpen until destruction. Each colour is held in m_colours as an integer with
 * red in the low byte, and setSwatch both stores and paints it. ok() gathers every control into a
 * copy of the settings, remembers or forgets it, stores it in m_settings and accepts; Cancel and
 * the title bar's close only reject. setNextColour lets the next swatch choice skip the colour
 * dialog.
 */
#include "frmhtmlheaderfooter.h"

#include "base/appstate.h"
#include "base/twips.h"
#include "shell/messagebox.h"
#include "shell/titlebar.h"
#include "shell/windowhelpers.h"
#include "viewer/headerfooterrules.h"
#include "viewer/panehtml.h"
#include "viewer/publishingstate.h"
#include "zqbutton/zqbutton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Outer value set: an answer is queued for the next chooseColour, in any dialog. Inner nullopt:
// that choice is treated as cancelled.
std::optional<std::optional<QColor>> g_nextColour;

// Indexed by Swatch. swatchRow treats an even value as a back colour and the value after it as its
// fore colour, so the names follow that pairing.
const char *const kSwatchNames[] = {"btnHeaderBackColor", "btnHeaderForeColor", "btnFooterBackColor",
                                    "btnFooterForeColor"};

QColor toQColor(qint64 colour)
{
    // Bytes read as 0x00BBGGRR: 0x0000FF is pure red, and 0x808080 is grey 128,128,128. Bits above
    // the third byte are ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

qint64 fromQColor(const QColor &colour)
{
    // The inverse of toQColor, dropping alpha: QColor(255, 0, 0) gives 0xFF.
    return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

void frmHTMLHeaderFooter::setNextColour(const std::optional<QColor> &colour)
{
    g_nextColour = colour;
}

frmHTMLHeaderFooter::frmHTMLHeaderFooter(const AppState &state, PublishingState &publishing,
                                         Pages::ExportHeaderFooter &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_publishing(publishing),
      m_settings(settings), m_titleBar(new TitleBar(QStringLiteral("Options"), true, this))
{
    // Cleared again only by the destructor, so it stays true while this dialog exists.
    m_publishing.HeaderFooterDesignerOpen = true;
    setObjectName(QStringLiteral("frmHTMLHeaderFooter"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    m_titleBar->closeButton()->setToolTip(QStringLiteral("Close"));

    // Each pane starts from the settings' HTML. The lists take the current value even when it is
    // not one of their entries.
    m_header = makePane("WBHeader", settings.headerLine1);
    m_header2 = makePane("WBHeader2", settings.headerLine2);
    m_footer = makePane("WBFooter", settings.footerText);
    m_line1Font = makeList("cboLine1Font",
                           {QStringLiteral("10px"), QStringLiteral("12px"), QStringLiteral("14px"),
                            QStringLiteral("16px"), QStringLiteral("18px")},
                           settings.headerFont1);
    m_line2Font = makeList("cboLine2Font", {QStringLiteral("10px"), QStringLiteral("12px"), QStringLiteral("14px")},
                           settings.headerFont2);
    const QStringList aligns = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
    m_headerAlign = makeList("cboHeaderAlign", aligns, settings.headerAlign);
    m_footerAlign = makeList("cboFooterAlign", aligns, settings.footerAlign);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(label(QStringLiteral("The Options feature allows you to modify the Header/Footer of the HTML Page. "
                                         "You can also change the Back and Fore color of the Header/Footer bands."),
                          this));
    body->addLayout(fieldGrid());
    body->addLayout(buttonRow());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addLayout(body);

    setSwatch(HeaderBack, settings.headerBackColor);
    setSwatch(HeaderFore, settings.headerForeColor);
    setSwatch(FooterBack, settings.footerBackColor);
    setSwatch(FooterFore, settings.footerForeColor);

    // A header alignment carries the footer along; the footer can then differ on its own.
    connect(m_headerAlign, &QComboBox::activated, this, [this](int index) { m_footerAlign->setCurrentIndex(index); });
    connect(m_line1Font, &QComboBox::activated, this, [this] { m_header->setFocus(); });
    connect(m_footerAlign, &QComboBox::activated, this, [this] { m_header->setFocus(); });
    connect(m_titleBar, &TitleBar::closeClicked, this, &QDialog::reject);

    // The width is fixed before adjustSize, so the word-wrapped labels work out their height at
    // the final width before the window is centred.
    setFixedWidth(TwipsToPixels(9300));
    adjustSize();
    CenterWindow(this);
    m_header->setFocus();
}

// A back and a fore colour swatch, each with its drop button.
QHBoxLayout *frmHTMLHeaderFooter::swatchRow(Swatch first)
{
    auto *row = new QHBoxLayout;
    // Called with a back swatch, this builds that swatch and the fore swatch after it; both the
    // swatch and its arrow open the same chooser.
    for (Swatch swatch : {first, Swatch(first + 1)}) {
        row->addWidget(label(swatch % 2 == 0 ? QStringLiteral("Back Color:") : QStringLiteral("Fore Color:"), this));
        auto *swatchButton = new QPushButton(this);
        swatchButton->setObjectName(QString::fromLatin1(kSwatchNames[swatch]));
        swatchButton->setFixedSize(TwipsToPixels(600), TwipsToPixels(300));
        swatchButton->setFlat(true);
        swatchButton->setAutoFillBackground(true);
        m_swatches[swatch] = swatchButton;
        auto *drop = new QToolButton(this);
        drop->setObjectName(QString::fromLatin1(kSwatchNames[swatch]) + QStringLiteral("DD"));
        drop->setArrowType(Qt::DownArrow);
        connect(drop, &QToolButton::clicked, this, [this, swatch] { chooseColour(swatch); });
        connect(swatchButton, &QPushButton::clicked, this, [this, swatch] { chooseColour(swatch); });
        row->addWidget(swatchButton);
        row->addWidget(drop);
        row->addSpacing(8);
    }
    row->addStretch(1);
    return row;
}

QGridLayout *frmHTMLHeaderFooter::fieldGrid()
{
    // The picture row has no use for the album page: shown, disabled, "None" and no path.
    QComboBox *logo = makeList("cboLogo", {QStringLiteral("Custom"), QStringLiteral("None")}, QStringLiteral("None"));
    // Not enabled in this dialog and not read back by ok().
    logo->setEnabled(false);
    auto *logoPath = new QLineEdit(this);
    logoPath->setObjectName(QStringLiteral("txtLogoPath"));
    logoPath->setEnabled(false);
    auto *grid = new QGridLayout;
    // Column 0 holds the captions at a minimum width; column 3 takes any spare width.
    grid->setColumnMinimumWidth(0, TwipsToPixels(3000));
    grid->setColumnStretch(3, 1);
    grid->addWidget(label(QStringLiteral("Header Info Line1 (100 cha.):"), this), 0, 0);
    grid->addWidget(m_header, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Line1 Font:"), this), 1, 0);
    grid->addWidget(m_line1Font, 1, 1);
    grid->addWidget(label(QStringLiteral("Align:"), this), 1, 2);
    grid->addWidget(m_headerAlign, 1, 3);
    grid->addWidget(label(QStringLiteral("Header Info Line2 (100 cha.):"), this), 2, 0);
    grid->addWidget(m_header2, 2, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Line2 Font:"), this), 3, 0);
    grid->addWidget(m_line2Font, 3, 1);
    grid->addWidget(label(QStringLiteral("Picture:"), this), 3, 2);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(logo);
    logoRow->addWidget(logoPath, 1);
    grid->addLayout(logoRow, 3, 3);
    grid->addLayout(swatchRow(HeaderBack), 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Footer Info (100 cha.):"), this), 5, 0);
    grid->addWidget(m_footer, 5, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Align:"), this), 6, 2);
    grid->addWidget(m_footerAlign, 6, 3);
    grid->addLayout(swatchRow(FooterBack), 7, 1, 1, 3);
    return grid;
}

QHBoxLayout *frmHTMLHeaderFooter::buttonRow()
{
    m_remember = new QCheckBox(QStringLiteral(" Remember changes until I exit the program"), this);
    m_remember->setObjectName(QStringLiteral("chkRemember"));
    // Starts from whether the remembered settings are flagged as kept.
    m_remember->setChecked(m_publishing.remembered.Remember);

    auto makeButton = [this](const char *name, const QString &caption) {
        auto *button = new zqButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        button->setFixedSize(TwipsToPixels(1200), TwipsToPixels(375));
        return button;
    };
    // "Back" is the button that saves: it runs ok(), while Cancel only rejects.
    zqButton *okButton = makeButton("cmdOK", QStringLiteral("Back"));
    zqButton *cancel = makeButton("cmdCancel", QStringLiteral("Cancel"));
    zqButton *resetButton = makeButton("cmdReset", QStringLiteral("Reset"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_remember);
    buttons->addStretch(1);
    buttons->addWidget(resetButton);
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    connect(okButton, &zqButton::Click, this, &frmHTMLHeaderFooter::ok);
    connect(cancel, &zqButton::Click, this, &QDialog::reject);
    connect(resetButton, &zqButton::Click, this, &frmHTMLHeaderFooter::reset);
    return buttons;
}

frmHTMLHeaderFooter::~frmHTMLHeaderFooter()
{
    m_publishing.HeaderFooterDesignerOpen = false;
}

QTextEdit *frmHTMLHeaderFooter::makePane(const char *name, const QString &html)
{
    auto *pane = new QTextEdit(this);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setContextMenuPolicy(Qt::NoContextMenu);
    pane->setAcceptDrops(false);
    pane->setFixedHeight(TwipsToPixels(600));
    pane->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid gray; font-family: calibri; font-size: 13px; }"));
    // setHtml replaces the document, and the flag is then cleared. While it stays clear, paneHtml
    // returns the settings' own text instead of re-serialised HTML.
    pane->setHtml(html);
    pane->document()->setModified(false);
    // Checked on every change, so a paste cannot slip past the limit either.
    connect(pane, &QTextEdit::textChanged, this, [this, pane] { limitPane(pane); });
    return pane;
}

QComboBox *frmHTMLHeaderFooter::makeList(const char *name, const QStringList &entries, const QString &chosen)
{
    auto *list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(entries);
    // The list shows the viewer's value even when it is none of the entries.
    const int index = list->findText(chosen, Qt::MatchFixedString);
    if (index >= 0) {
        list->setCurrentIndex(index);
    } else if (!chosen.isEmpty()) {
        list->addItem(chosen);
        list->setCurrentIndex(list->count() - 1);
    }
    return list;
}

void frmHTMLHeaderFooter::setSwatch(Swatch swatch, qint64 colour)
{
    // The single place that keeps m_colours and the painted swatches in step; ok() reads
    // m_colours, not the buttons.
    m_colours[swatch] = colour;
    m_swatches[swatch]->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; }").arg(toQColor(colour).name()));
}

void frmHTMLHeaderFooter::chooseColour(Swatch swatch)
{
    QColor chosen;
    // A queued answer is taken once and cleared before use, so the choice after it opens the
    // dialog again.
    if (g_nextColour) {
        const std::optional<QColor> answer = *g_nextColour;
        g_nextColour.reset();
        if (!answer)
            return;
        chosen = *answer;
    } else {
        chosen = QColorDialog::getColor(toQColor(m_colours[swatch]), this, QStringLiteral("Color"));
    }
    // QColorDialog::getColor returns an invalid colour when its dialog is cancelled; the swatch
    // then stays as it was.
    if (!chosen.isValid())
        return;
    const qint64 colour = fromQColor(chosen);
    setSwatch(swatch, colour);
    // A header colour is the footer's too; a footer colour is the footer's alone.
    if (swatch == HeaderBack)
        setSwatch(FooterBack, colour);
    else if (swatch == HeaderFore)
        setSwatch(FooterFore, colour);
}

void frmHTMLHeaderFooter::limitPane(QTextEdit *pane)
{
    // A value comes back only when the text must be cut, so text within the limit is left
    // untouched, formatting included.
    const std::optional<QString> cut = HeaderFooterRules::LimitPaneText(pane->toPlainText());
    if (!cut)
        return;
    // Without the blocker, setPlainText would fire textChanged and call this method again.
    // setPlainText also drops the pane's formatting and clears the modified flag, which is set
    // again so that paneHtml reads the cut text.
    const QSignalBlocker blocker(pane);
    pane->setPlainText(*cut);
    pane->document()->setModified(true);
    pane->moveCursor(QTextCursor::End);
}

QString frmHTMLHeaderFooter::paneHtml(QTextEdit *pane) const
{
    // An untouched pane gives back its original settings string exactly. Any pane other than the
    // two header panes is taken as the footer.
    if (!pane->document()->isModified()) {
        if (pane == m_header)
            return m_settings.headerLine1;
        if (pane == m_header2)
            return m_settings.headerLine2;
        return m_settings.footerText;
    }
    return PaneDocumentHtml(*pane->document());
}

void frmHTMLHeaderFooter::reset()
{
    // Only No stops the reset; any other answer goes on.
    if (MessageBox::show(this, QStringLiteral("Are you sure?"), MsgStyle::YesNo | MsgStyle::Question, m_state.AppTitle)
        == MsgResult::No)
        return;
    // Both sizes are entries the constructor always adds, so findText cannot give -1 here.
    m_line1Font->setCurrentIndex(m_line1Font->findText(QStringLiteral("18px")));
    m_line2Font->setCurrentIndex(m_line2Font->findText(QStringLiteral("12px")));
    // Signals are blocked, so limitPane does not run on these texts; ok() checks them again. Each
    // pane is marked modified so ok() reads the new text rather than the old settings.
    for (const auto &[pane, text] : {std::pair{m_header, m_publishing.DefaultHeaderLine1},
                                     std::pair{m_header2, QStringLiteral("This page was created using Kivra")}}) {
        const QSignalBlocker blocker(pane);
        pane->setPlainText(text);
        pane->document()->setModified(true);
    }
    {
        const QSignalBlocker blocker(m_footer);
        m_footer->setHtml(Pages::DefaultExportFooter(m_state.endpoints.site));
        m_footer->document()->setModified(true);
    }
    // Defaults: white bands with grey text for both header and footer.
    setSwatch(HeaderBack, 0xFFFFFF);
    setSwatch(HeaderFore, 0x808080);
    setSwatch(FooterBack, 0xFFFFFF);
    setSwatch(FooterFore, 0x808080);
    m_remember->setChecked(false);
}

void frmHTMLHeaderFooter::ok()
{
    // Panes filled by reset skipped the limit, so every pane is checked once more before it is
    // read.
    for (QTextEdit *pane : {m_footer, m_header, m_header2})
        limitPane(pane);
    // Starts from the current settings, so any field the form does not edit keeps its value.
    Pages::ExportHeaderFooter result = m_settings;
    // The header lines have their paragraph markup stripped; the footer is kept as the pane's full
    // HTML.
    result.headerLine1 = HeaderFooterRules::StripParagraphs(paneHtml(m_header));
    result.headerLine2 = HeaderFooterRules::StripParagraphs(paneHtml(m_header2));
    result.headerFont1 = m_line1Font->currentText();
    result.headerFont2 = m_line2Font->currentText();
    result.headerBackColor = m_colours[HeaderBack];
    result.headerForeColor = m_colours[HeaderFore];
    result.headerAlign = m_headerAlign->currentText();
    result.footerText = paneHtml(m_footer);
    result.footerBackColor = m_colours[FooterBack];
    result.footerForeColor = m_colours[FooterFore];
    result.footerAlign = m_footerAlign->currentText();
    // Unchecked, the remembered settings are only flagged as not kept; their values are left as
    // they were.
    if (m_remember->isChecked())
        HeaderFooterRules::Remember(m_publishing.remembered, result);
    else
        m_publishing.remembered.Remember = false;
    // Stored only after every control is read, so a reject at any point leaves the settings
    // unchanged.
    m_settings = result;
    accept();
}
