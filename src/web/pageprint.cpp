#include "pageprint.h"

#include "base/eventwait.h"

#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPaintEngine>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>
#include <utility>

namespace PagePrint {

namespace {
Q_LOGGING_CATEGORY(lcPrint, "kivra.web.print")

bool printsToPdfFile(QPrinter *printer)
{
    // While the preview paints, the printer carries the preview's engine, not the PDF one.
    return printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
           && printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Pdf;
}

Result<void> writePdfFile(const QByteArray &pdf, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return Failure{QStringLiteral("%1: %2").arg(path, file.errorString())};
    return {};
}

Result<void> drawPdf(const QByteArray &pdf, QPrinter *printer)
{
    // QPdfDocument reads a file synchronously; a device it would read as data arrives.
    QTemporaryFile source;
    if (!source.open() || source.write(pdf) != pdf.size() || !source.flush())
        return Failure{source.errorString()};
    QPdfDocument document;
    if (document.load(source.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        return Failure{QStringLiteral("the laid-out page could not be read")};
    QPainter painter;
    if (!painter.begin(printer))
        return Failure{QStringLiteral("the printer could not be started")};
    const int dpi = qMin(printer->resolution(), MaxDpi);
    // The document holds whole sheets, margins included: draw each over the paper, not the page.
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
    const QRectF target = paper.translated(-printable.topLeft());
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !printer->newPage())
            return Failure{QStringLiteral("the printer refused a new page")};
        const QSizeF points = document.pagePointSize(i);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = document.render(i, pixels);
        if (image.isNull())
            return Failure{QStringLiteral("page %1 could not be drawn").arg(i + 1)};
        painter.drawImage(target, image);
    }
    if (!painter.end())
        return Failure{QStringLiteral("the printer could not finish the document")};
    return {};
}

} // namespace

Result<QByteArray> pageAsPdf(QWebEnginePage *page, const QPageLayout &layout)
{
    // The answer may come after the time limit, when this frame is gone: it reaches only shared state.
    auto answer = std::make_shared<QByteArray>();
    const bool came = WaitForFinish(
        [page, &layout, answer](QObject *, const WaitFinish &finish) {
            page->printToPdf(
                [answer, finish](const QByteArray &pdf) {
                    *answer = pdf;
                    finish();
                },
                layout);
        },
        LayoutLimitMs, QEventLoop::ExcludeUserInputEvents, page);
    if (answer->isEmpty())
        return Failure{came ? QStringLiteral("the page gave no printable document")
                            : QStringLiteral("the page was not laid out in time")};
    return *answer;
}

Result<void> printPdf(const QByteArray &pdf, QPrinter *printer)
{
    if (printsToPdfFile(printer))
        return writePdfFile(pdf, printer->outputFileName());
    return drawPdf(pdf, printer);
}

namespace {

// The preview of a page laid out as `pdf` for `laidOutFor`; it deletes itself when closed.
void openPreview(QWebEnginePage *page, QWidget *parent, const std::shared_ptr<QPrinter> &printer,
                 const QPageLayout &laidOutFor, const QByteArray &pdf)
{
    auto *dialog = new QPrintPreviewDialog(printer.get(), parent);
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The printer lives as long as this connection, that is as long as the dialog.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [printer, source = QPointer<QWebEnginePage>(page), layout = laidOutFor,
                      document = pdf](QPrinter *target) mutable {
                         // A new paper size or orientation lays the page out anew.
                         if (source && !(target->pageLayout() == layout)) {
                             Result<QByteArray> again = pageAsPdf(source, target->pageLayout());
                             if (!again) {
                                 qCWarning(lcPrint) << "page not laid out for the new layout:" << again.error();
                             } else {
                                 document = std::move(again).value();
                                 layout = target->pageLayout();
                             }
                         }
                         if (const Result<void> printed = printPdf(document, target); !printed)
                             qCWarning(lcPrint) << "page not printed:" << printed.error();
                     });
    dialog->show();
}

} // namespace

void ShowPrintPreview(QWebEnginePage *page, QWidget *parent, const std::function<void(const QString &error)> &failed)
{
    // The first of the answer and the time limit decides; the other then does nothing.
    auto decided = std::make_shared<bool>(false);
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    const QPageLayout layout = printer->pageLayout();
    QTimer::singleShot(LayoutLimitMs, page, [decided, failed] {
        if (!std::exchange(*decided, true))
            failed(QStringLiteral("the page was not laid out in time"));
    });
    // The window the preview opens over may close meanwhile: then nothing opens.
    page->printToPdf(
        [decided, failed, printer, layout, source = QPointer<QWebEnginePage>(page), over = QPointer<QWidget>(parent),
         hadParent = parent != nullptr](const QByteArray &pdf) {
            if (std::exchange(*decided, true) || !source || (hadParent && !over))
                return;
            if (pdf.isEmpty()) {
                failed(QStringLiteral("the page gave no printable document"));
                return;
            }
            openPreview(source, over, printer, layout, pdf);
        },
        layout);
}

} // namespace PagePrint
