// Reading the game's JSON files (scenes, prefabs, the build list, animator controllers): one parser
// with the limits every file obeys, and one wording for a value of the wrong kind.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>  // the files are JSON; ordered so faults come in file order

namespace cb {

using Json = nlohmann::ordered_json;

// Lists and objects nested deeper than this are refused before anything walks them.
inline constexpr int MAX_JSON_DEPTH = 256;

// Parses `text`. On a fault returns false with `pointer` (where in the document, "" for the whole
// file) and `message` ("invalid JSON: ..."): a syntax fault with its line and column, a NUL byte
// (the text would otherwise end early there), or nesting deeper than MAX_JSON_DEPTH.
bool ReadJson(std::string_view text, Json& out, std::string& pointer, std::string& message);

// What a value is, for messages: "an integer", "a number", "text", "a list", ...
const char* JsonKind(const Json& value);

// "expected <what>, got <kind of value>".
std::string Expected(std::string_view what, const Json& value);

// A number a float holds: finite and no larger than the largest float (1e39 is finite as a double
// but infinite as a float).
bool ReadFloat(const Json& value, float& out);

// A whole number an int holds (3 and 3.0 alike); larger ones would wrap.
bool ReadInt(const Json& value, int& out);

}  // namespace cb
