#pragma once

#include "pages/exportpage.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TitleBar;
struct AppState;
struct PublishingState;

// "Options": the header and footer of the exported page. Three small editable panes (header line
// 1, line 2, footer; 100 characters each), the sizes of the two lines, the two alignments, the four
// colours, and whether to keep the settings for the rest of the run. Edits a copy of `settings`
// and writes it back only on "Back".
class frmHTMLHeaderFooter final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmHTMLHeaderFooter)
public:
    enum Swatch { HeaderBack, HeaderFore, FooterBack, FooterFore };

    frmHTMLHeaderFooter(const AppState &state, PublishingState &publishing, Pages::ExportHeaderFooter &settings,
                        QWidget *parent = nullptr);
    ~frmHTMLHeaderFooter() override;

    // A swatch's colour, 0x00BBGGRR.
    qint64 swatchColour(Swatch swatch) const { return m_colours[swatch]; }
    // A pane's content as HTML: what it was given while untouched, otherwise its edited text.
    QString paneHtml(QTextEdit *pane) const;

    // Tests: the next colour dialog answers `colour` at once (nullopt: cancelled).
    static void setNextColour(const std::optional<QColor> &colour);

private:
    QTextEdit *makePane(const char *name, const QString &html);
    QComboBox *makeList(const char *name, const QStringList &entries, const QString &chosen);
    QHBoxLayout *swatchRow(Swatch first);
    QGridLayout *fieldGrid();
    QHBoxLayout *buttonRow();
    void setSwatch(Swatch swatch, qint64 colour);
    void chooseColour(Swatch swatch);
    void limitPane(QTextEdit *pane);
    void reset();
    void ok();

    const AppState &m_state;
    PublishingState &m_publishing;
    Pages::ExportHeaderFooter &m_settings;
    TitleBar *m_titleBar = nullptr;
    QTextEdit *m_header = nullptr;
    QTextEdit *m_header2 = nullptr;
    QTextEdit *m_footer = nullptr;
    QComboBox *m_line1Font = nullptr;
    QComboBox *m_line2Font = nullptr;
    QComboBox *m_headerAlign = nullptr;
    QComboBox *m_footerAlign = nullptr;
    QCheckBox *m_remember = nullptr;
    std::array<QPushButton *, 4> m_swatches{};
    std::array<qint64, 4> m_colours{};
};
