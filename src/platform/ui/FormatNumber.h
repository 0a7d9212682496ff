// Numbers shown on the HUD, written with a custom numeric pattern: "0" a required digit, "#" an
// optional one, "." the decimal point, "," thousands grouping; other characters before and after the
// digits are kept as they are ("x0" gives "x3"). Rounding is half away from zero.
//   FormatNumber(123.6, "00") == "124", FormatNumber(7, "00") == "07", FormatNumber(2.5, "0") == "3"
#pragma once

#include <string>
#include <string_view>

namespace cb {

std::string FormatNumber(double value, std::string_view pattern);

}  // namespace cb
