/*
 * Parses JSON text under the shared limits and converts its numbers with range checks. ReadJson
 * looks for NUL bytes first, then lets the library's parser send its events to
 * DepthLimitedBuilder, which tracks the open containers and forwards each event to the library's
 * document builder. A callback that returns false ends the parse, and the builder's `pointer` and
 * `message` then tell why. ReadFloat and ReadInt report a misfit by returning false and leave
 * `out` alone.
 */
#include "platform/core/JsonReading.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/FaultText.h"

namespace cb {

namespace {

// Builds the document through the library's own builder and stops at the first list or object nested
// too deep, remembering where it was. The library's parser does not recurse, but much of what walks a
// document afterwards does.
class DepthLimitedBuilder {
 public:
  // The false turns the library's exceptions off, so faults come back as return values.
  explicit DepthLimitedBuilder(Json& out) : dom_(out, false) {}

  bool null() { return Scalar() && dom_.null(); }
  bool boolean(bool v) { return Scalar() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return Scalar() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Scalar() && dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return Scalar() && dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return Scalar() && dom_.string(v); }
  bool binary(Json::binary_t& v) { return Scalar() && dom_.binary(v); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(Json::string_t& k) {
    // A key arrives only inside an open object, so path_ has a last level here.
    path_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    path_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() {
    path_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    const std::string_view what = e.what();
    // The library's text starts with a bracketed tag such as "[json.exception.parse_error.101] ";
    // the message keeps what follows it.
    const std::size_t cut = what.find("] ");
    message = "invalid JSON: " + std::string(cut == std::string_view::npos ? what : what.substr(cut + 2));
    return false;
  }

  // Filled only by the depth fault. A syntax fault leaves it empty, meaning the whole file, and
  // carries its place in the message.
  std::string pointer;
  std::string message;

 private:
  struct Level {
    bool array = false;
    std::size_t count = 0;  // elements begun so far (lists)
    std::string key;        // the key being read (objects)
  };

  // Counts a value that begins directly in a list. It returns true in every case so that the
  // callbacks can chain it with &&.
  bool Scalar() {
    if (!path_.empty() && path_.back().array) ++path_.back().count;
    return true;
  }
  bool Open(bool array) {
    // A nested container is an element of its parent too. Counting it before the depth test makes
    // `count - 1` the index of the element being opened when the pointer is built.
    Scalar();
    // path_ does not yet hold the new container: 256 open levels are accepted and the 257th is
    // refused.
    if (path_.size() >= static_cast<std::size_t>(MAX_JSON_DEPTH)) {
      for (const Level& l : path_) pointer = l.array ? JsonPointer(pointer, l.count - 1) : JsonPointer(pointer, l.key);
      message = "lists and objects nested more than " + std::to_string(MAX_JSON_DEPTH) + " deep";
      return false;
    }
    path_.push_back(Level{array, 0, {}});
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  // One level for each container now open, outermost first; every successful Open is matched by a
  // pop in end_object or end_array.
  std::vector<Level> path_;
};

}  // namespace

bool ReadJson(std::string_view text, Json& out, std::string& pointer, std::string& message) {
  pointer.clear();
  message.clear();
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < nul; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    message = "invalid JSON: a NUL byte at line " + std::to_string(line) + ", column " + std::to_string(column);
    return false;
  }
  // Parsed into a local document, so a fault halfway leaves the caller's `out` untouched.
  Json doc;
  DepthLimitedBuilder builder(doc);
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || !builder.message.empty()) {
    pointer = builder.pointer;
    message = builder.message.empty() ? "invalid JSON" : builder.message;
    return false;
  }
  out = std::move(doc);
  return true;
}

const char* JsonKind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

std::string Expected(std::string_view what, const Json& value) {
  return "expected " + std::string(what) + ", got " + JsonKind(value);
}

bool ReadFloat(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Checked while still a double: converting a value beyond the float range is undefined
  // behaviour.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReadInt(const Json& v, int& out) {
  // Unsigned comes first because is_number_integer is also true for unsigned values, and reading a
  // very large one as int64 would turn it negative.
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v.get<std::uint64_t>());
    return true;
  }
  if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Accepts 1e3 as 1000 and refuses 2.5. The range test must stay ahead of the cast, which is
    // undefined for a double no int can hold.
    if (!std::isfinite(d) || std::floor(d) != d) return false;
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

}  // namespace cb
