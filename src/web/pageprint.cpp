#include "pageprint.h"

#include <QEventLoop>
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

namespace PagePrint {

namespace {
Q_LOGGING_CATEGORY(lcPrint, "kivra.web.print")

bool printsToPdfFile(QPrinter *printer)
{
    // While the preview paints, the printer carries the preview's engine, not the PDF one.
    return printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
           && printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Pdf;
}

bool writePdfFile(const QByteArray &pdf, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool drawPdf(const QByteArray &pdf, QPrinter *printer, QString *error)
{
    // QPdfDocument reads a file synchronously; a device it would read as data arrives.
    QTemporaryFile source;
    if (!source.open() || source.write(pdf) != pdf.size() || !source.flush()) {
        *error = source.errorString();
        return false;
    }
    QPdfDocument document;
    if (document.load(source.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1) {
        *error = QStringLiteral("the laid-out page could not be read");
        return false;
    }
    QPainter painter;
    if (!painter.begin(printer)) {
        *error = QStringLiteral("the printer could not be started");
        return false;
    }
    const int dpi = qMin(printer->resolution(), MaxDpi);
    // The document holds whole sheets, margins included: draw each over the paper, not the page.
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
    const QRectF target = paper.translated(-printable.topLeft());
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !printer->newPage()) {
            *error = QStringLiteral("the printer refused a new page");
            return false;
        }
        const QSizeF points = document.pagePointSize(i);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = document.render(i, pixels);
        if (image.isNull()) {
            *error = QStringLiteral("page %1 could not be drawn").arg(i + 1);
            return false;
        }
        painter.drawImage(target, image);
    }
    return painter.end();
}

} // namespace

QByteArray pageAsPdf(QWebEnginePage *page, const QPageLayout &layout, QString *error)
{
    // The answer may come after the time limit, when this frame is gone: it reaches only shared state.
    struct Answer
    {
        bool came = false;
        QByteArray pdf;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    page->printToPdf(
        [answer](const QByteArray &pdf) {
            answer->came = true;
            answer->pdf = pdf;
            if (answer->loop)
                answer->loop->quit();
        },
        layout);
    if (!answer->came) {
        QTimer::singleShot(LayoutLimitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    answer->loop = nullptr;
    if (answer->pdf.isEmpty())
        *error = answer->came ? QStringLiteral("the page gave no printable document")
                              : QStringLiteral("the page was not laid out in time");
    return answer->pdf;
}

bool printPdf(const QByteArray &pdf, QPrinter *printer, QString *error)
{
    if (printsToPdfFile(printer))
        return writePdfFile(pdf, printer->outputFileName(), error);
    return drawPdf(pdf, printer, error);
}

bool ShowPrintPreview(QWebEnginePage *page, QWidget *parent, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    QPageLayout laidOutFor = printer.pageLayout();
    QByteArray pdf = pageAsPdf(page, laidOutFor, error);
    if (pdf.isEmpty())
        return false;

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        // A new paper size or orientation lays the page out anew.
        if (!(target->pageLayout() == laidOutFor)) {
            QString layoutError;
            QByteArray again = pageAsPdf(page, target->pageLayout(), &layoutError);
            if (again.isEmpty()) {
                qCWarning(lcPrint) << "page not laid out for the new layout:" << layoutError;
            } else {
                pdf = std::move(again);
                laidOutFor = target->pageLayout();
            }
        }
        QString printError;
        if (!printPdf(pdf, target, &printError))
            qCWarning(lcPrint) << "page not printed:" << printError;
    });
    dialog.exec();
    return true;
}

} // namespace PagePrint
