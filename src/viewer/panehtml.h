#pragma once

#include <QString>

class QTextDocument;

// The HTML of what the user typed into a designer pane: the text escaped, bold, italic, underline,
// colour and links kept; several paragraphs each as "<P>...</P>", a single one bare.
QString PaneDocumentHtml(const QTextDocument &document);
