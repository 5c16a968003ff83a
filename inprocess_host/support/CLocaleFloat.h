// Reading a float the way strtof does in the C locale (a '.' decimal point whatever locale the
// host program runs in), correctly rounded. One file per platform implements it.
#pragma once

namespace Velkor {

// As strtof: skips leading white space, reads the longest number it can (decimal, hexadecimal,
// inf, nan), points end past it, gives infinity or zero beyond the float range.
float strtofCLocale(const char* text, char** end);

}  // namespace Velkor
