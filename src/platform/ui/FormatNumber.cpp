#include "platform/ui/FormatNumber.h"

#include <cmath>
#include <cstdio>

namespace cb {

std::string FormatNumber(double value, std::string_view pattern) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  // Split the pattern into a literal prefix, the digit placeholders and a literal suffix.
  const std::size_t first = pattern.find_first_of("0#.,");
  const std::size_t last = pattern.find_last_of("0#.,");
  const std::string_view prefix = first == std::string_view::npos ? pattern : pattern.substr(0, first);
  const std::string_view body = first == std::string_view::npos ? std::string_view{} : pattern.substr(first, last - first + 1);
  const std::string_view suffix = first == std::string_view::npos ? std::string_view{} : pattern.substr(last + 1);

  int minInt = 0, minDec = 0, maxDec = 0;
  bool grouping = false, inDecimals = false;
  for (char c : body) {
    if (c == '.') inDecimals = true;
    else if (c == ',' && !inDecimals) grouping = true;
    else if (c == '0') (inDecimals ? (++minDec, ++maxDec) : ++minInt);
    else if (c == '#' && inDecimals) ++maxDec;
  }
  if (maxDec > 15) maxDec = minDec = 15;

  // Round once, in the last shown decimal, then print the whole number of units exactly.
  const double scaled = std::round(std::fabs(value) * std::pow(10.0, maxDec));
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", scaled);
  std::string digits(buffer);
  if (static_cast<int>(digits.size()) <= maxDec) digits.insert(0, static_cast<std::size_t>(maxDec) + 1 - digits.size(), '0');
  std::string intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(maxDec));
  std::string decPart = digits.substr(digits.size() - static_cast<std::size_t>(maxDec));
  while (static_cast<int>(decPart.size()) > minDec && decPart.back() == '0') decPart.pop_back();

  // Leading zeros: as many as the pattern asks, and none beyond ("#" with 0 shows nothing).
  std::size_t nonZero = intPart.find_first_not_of('0');
  intPart = nonZero == std::string::npos ? std::string() : intPart.substr(nonZero);
  if (static_cast<int>(intPart.size()) < minInt) intPart.insert(0, static_cast<std::size_t>(minInt) - intPart.size(), '0');
  if (grouping)
    for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(static_cast<std::size_t>(i), 1, ',');

  std::string out(prefix);
  // A value that rounds to zero shows no minus sign.
  if (value < 0 && scaled != 0.0) out += '-';
  out += intPart;
  if (!decPart.empty()) out += '.' + decPart;
  out += suffix;
  return out;
}

}  // namespace cb
