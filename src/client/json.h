#pragma once

#include "client/jsonvalue.h"

#include <QString>
#include <QStringView>

#include <optional>

// The lenient JSON reader for the service's Graph answers. It accepts apostrophes, unquoted keys,
// missing commas, parentheses and comments between tokens, and never fails loudly: problems become
// lines of the diagnostic text (each ending with CR LF) and what was read so far is returned.
namespace JSON {

// Containers nested deeper than this end the whole reading (the text is hostile or broken).
inline constexpr int MaxDepth = 1024;
// Longer texts are refused without reading.
inline constexpr qsizetype MaxTextLength = qsizetype(64) * 1024 * 1024;

struct ParseResult
{
    // The outermost object (a dictionary) or array (a collection); none when the text does not
    // start with one.
    std::optional<JsonValue> root;
    QString diagnostic;
};

ParseResult Parse(QStringView text);

} // namespace JSON
