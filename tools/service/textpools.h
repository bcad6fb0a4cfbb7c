#pragma once

#include <QStringList>

// The words the data set is made of. The first entries of each list carry the edge content
// (apostrophes, "%", "_", "[", quotes, "<", "&", line breaks, non-Latin scripts, long texts), so even
// the smallest data set holds all of it.
namespace textpools {

// Full names of people, as "first|last".
const QStringList &edgePeople();
const QStringList &firstNames();
const QStringList &lastNames();
const QStringList &edgePages();
const QStringList &pageWords();
const QStringList &albumNames();
// Captions; about a third are empty. CR LF, LF and CR line breaks all occur.
const QStringList &captions();
const QStringList &cities();

} // namespace textpools
