#pragma once

#include <QString>

// Makes free text safe inside a single-quoted SQL literal; with `forLike`, also brackets the LIKE
// pattern characters so the text matches literally ("[" first, so no bracket is bracketed twice).
QString SqlSafe(const QString &text, bool forLike);
// "&" "<" ">" space, double quote, "'" to their entities, in that order; HtmlDecode reverses it.
QString HtmlEncode(const QString &text);
QString HtmlDecode(const QString &text);
// A 0x00BBGGRR colour as "#RRGGBB".
QString ColorToHtml(qint64 colour);
