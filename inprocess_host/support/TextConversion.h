// How the host turns a console variable's text into the typed values plugins read.
//
// Leading and trailing blanks (spaces, tabs) are ignored in every conversion.
//
// Float: the whole text must be a decimal or hexadecimal floating-point number as C's strtof
//   reads it in the C locale (the decimal point is always '.') ("12", "-0.5", "1e3", "+2", "nan",
//   "inf", "-infinity"). Values beyond the float range give +-infinity; values too small give 0 or
//   a denormal. Any other text ("", "abc", "12abc", "1,5") gives 0.0.
// Int: integer text ([+-]digits) gives its value, saturated to the 32-bit range
//   ("2147483648" gives 2147483647, "-2147483649" gives -2147483648). Other text that is a float
//   as above gives that float truncated toward zero and saturated ("2.9" gives 2, "-2.9" gives -2,
//   "1e39" gives 2147483647, "nan" gives 0). Any other text gives 0.
// Bool: "true" and "false" in any letter case give true and false; any other text gives
//   int value != 0 ("1" true, "0" false, "2" true, "0.5" false, "" false, "abc" false).
#pragma once

#include <cstdint>
#include <string_view>

namespace Velkor {

float textToFloat(std::string_view text);
std::int32_t textToInt(std::string_view text);
bool textToBool(std::string_view text);

}  // namespace Velkor
