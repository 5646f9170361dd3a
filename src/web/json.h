#pragma once
// The JSON reader for replies written by other programs (the articles web
// service) and for the JSON scripts. It is lenient: texts in single quotes, keys
// without quotes, comments of both styles, parentheses between values and entries
// without commas are read. It never raises: each problem adds a line to the error
// text, and what was read up to the problem is still returned.
//
// Objects become Dictionary references (keys compared exactly, in the order
// read), arrays Collection references, texts strings, true and false Booleans,
// null Null, and numbers exact decimals. Numbers are read by JSON's own rule
// whatever the shop's regional settings: an optional sign, digits with "." as the
// decimal point, an optional exponent.

#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>

namespace JSON {

// The Dictionary or Collection of the text's first value; Empty (no object) when
// the text, after blanks and comments, begins with neither "{" nor "[". Whatever
// follows the first value is not read.
platform::Variant ParseText(const QString& text);

// The problems of the last ParseText, one line each ending in CR LF; "Invalid
// JSON" alone when it found no object; empty when it found no problem.
QString ErrorText();

// Nesting beyond this many objects and arrays ends as a read failure.
inline constexpr int MaxNesting = 512;

} // namespace JSON
