// How a fault in a data file is written: one line "file: /json/pointer: message", whatever bytes the
// file's names hold, and the small text helpers every reader of data files shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// "file: /pointer: message" ("/" stands for the whole file). Control characters in any part are
// written as escapes (\n, \t, \x01), so one fault is always one line.
std::string FaultLine(std::string_view file, std::string_view pointer, std::string_view message);

// Control characters as escapes: "a\nb" becomes "a\\nb".
std::string EscapeControl(std::string_view text);

// 'name' for messages. Names longer than MAX_QUOTED characters are cut with "...".
inline constexpr std::size_t MAX_QUOTED = 200;
std::string Quote(std::string_view name);

// Appends one key or index to a JSON pointer, escaping '~' and '/'.
std::string JsonPointer(std::string_view base, std::string_view key);
std::string JsonPointer(std::string_view base, std::size_t index);

// " (did you mean 'counter'?)" for the closest of `options` when it is a likely typo, else "".
std::string DidYouMean(std::string_view word, const std::vector<std::string>& options);

}  // namespace cb
