#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QPageLayout;
class QPrinter;
class QWebEnginePage;
class QWidget;

// Printing a program page. The browser engine lays the page out as a vector PDF (printToPdf) for
// the printer's page layout; printing to a PDF file writes that document unchanged, any other
// printer (and the preview) gets its pages drawn at up to MaxDpi.
namespace PagePrint {

inline constexpr int MaxDpi = 300;
// How long the engine may take to lay the page out before printing is given up.
inline constexpr int LayoutLimitMs = 30000;

// The page as PDF for `layout` (never empty); fails when the engine gave nothing in time.
// Waits while window messages run; never call it from a page bridge slot.
Result<QByteArray> pageAsPdf(QWebEnginePage *page, const QPageLayout &layout);

// Prints `pdf` on `printer`: the bytes themselves to a PDF file printer, drawn pages otherwise.
Result<void> printPdf(const QByteArray &pdf, QPrinter *printer);

// Lays `page` out for the printer and then shows its print preview, modal, over `parent`; the user
// may print from it. Returns at once: the preview opens when the engine has laid the page out, or
// `failed` is called with the reason when it could not (in time) and no preview opens. Nothing
// opens when the page or `parent` is gone by then.
void ShowPrintPreview(QWebEnginePage *page, QWidget *parent, const std::function<void(const QString &error)> &failed);

} // namespace PagePrint
