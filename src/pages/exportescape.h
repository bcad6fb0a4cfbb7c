#pragma once

#include <QString>
#include <QStringView>

// The escapes of the exported page, appending straight into the page's text: an album of thousands
// of photos passes through them several times per photo. Each gives what the composition of the
// escape.h helpers named beside it gives.
namespace Pages::ExportEscape {

// htmlAttribute, with CR LF, CR and LF each written as "&#10;" (a caption in an alt attribute).
void appendCaptionAttribute(QString &out, QStringView text);
// htmlText, with CR LF, CR and LF each written as "<br/>" (a caption as page text).
void appendCaptionText(QString &out, QStringView text);
// htmlAttribute.
void appendAttribute(QString &out, QStringView text);
// jsInAttribute: a script string inside a double-quoted event attribute.
void appendJsInAttribute(QString &out, QStringView text);
// jsString, then "&" "'" '"' as "&amp;" "&apos;" "&quot;": the share call's caption.
void appendShareArgument(QString &out, QStringView text);
// jsString(htmlAttribute(text)) with each "/" as "\/": an address in the script's photo table,
// which the script puts into markup.
void appendScriptAddress(QString &out, QStringView text);

} // namespace Pages::ExportEscape
