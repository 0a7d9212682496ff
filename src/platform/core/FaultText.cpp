/*
 * Builds the text of messages about data files: escaping, quoting, JSON pointers and spelling
 * suggestions. FaultLine passes each part through EscapeControl when it joins them, so callers
 * hand over raw text. DidYouMean filters options by length, then ranks the rest with EditDistance.
 */
#include "platform/core/FaultText.h"

#include <algorithm>

namespace cb {

std::string EscapeControl(std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
    if (c >= 0x20 && c != 0x7f) {
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      // Two hex digits, high half first: byte 0x1b becomes \x1b.
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 0xf];
    }
  }
  return out;
}

std::string FaultLine(std::string_view file, std::string_view pointer, std::string_view message) {
  return EscapeControl(file) + ": " + (pointer.empty() ? std::string("/") : EscapeControl(pointer)) + ": " +
         EscapeControl(message);
}

std::string Quote(std::string_view name) {
  if (name.size() <= MAX_QUOTED) return "'" + std::string(name) + "'";
  return "'" + std::string(name.substr(0, MAX_QUOTED)) + "...' (" + std::to_string(name.size()) + " characters)";
}

std::string JsonPointer(std::string_view base, std::string_view key) {
  std::string out(base);
  out.reserve(base.size() + key.size() + 1);
  out += '/';
  // One pass over the key, so the '~' of an escape just written is not escaped again: "a/b~c"
  // becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string JsonPointer(std::string_view base, std::size_t index) {
  return std::string(base) + "/" + std::to_string(index);
}

namespace {

// Letters to change, add or drop to turn one word into the other (case counts as a change).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough. Before round i, row[j] is the distance from the first
  // i-1 letters of `a` to the first j of `b`; `diagonal` saves the upper-left value that the round
  // overwrites.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string DidYouMean(std::string_view word, const std::vector<std::string>& options) {
  // A third of the word's length, held between 1 and 3: 4 letters allow 1 change, 7 allow 2, 9 or
  // more allow 3.
  const std::size_t limit = std::max<std::size_t>(1, std::min<std::size_t>(3, word.size() / 3));
  std::string best;
  // Starting one above the limit lets the strict comparison below accept distances up to the
  // limit; among equals the earliest option stays.
  std::size_t bestDistance = limit + 1;
  for (const std::string& o : options) {
    // Words whose lengths differ by more than the limit are never that close: skip the full
    // comparison, which would cost length times length on a very long name.
    const std::size_t gap = word.size() > o.size() ? word.size() - o.size() : o.size() - word.size();
    if (gap > limit) continue;
    const std::size_t d = EditDistance(word, o);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best.empty() ? "" : " (did you mean " + Quote(best) + "?)";
}

}  // namespace cb
