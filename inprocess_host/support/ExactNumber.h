// Numbers as text the way traces, replay CSVs and sim_print write them, without printf: a float
// that reads back as the same float has nine significant digits (the bytes of "%.9g"), a scale
// six ("%g"), an integer its digits ("%d"). std::to_chars gives printf's bytes in the "C" locale
// at a fraction of its cost.
#pragma once

#include <charconv>
#include <string>
#include <system_error>

namespace Velkor {

// Room for any number below: "%.9g" of a double is at most 16 characters, an integer 20.
constexpr int kNumberTextRoom = 32;

// Writes into [at, at + kNumberTextRoom) and returns the end.
inline char* writeGeneral(char* at, double value, int significantDigits) {
  return std::to_chars(at, at + kNumberTextRoom, value, std::chars_format::general,
                       significantDigits)
      .ptr;
}
template <typename Integer>
char* writeInteger(char* at, Integer value) {
  return std::to_chars(at, at + kNumberTextRoom, value).ptr;
}

inline void appendExact(std::string& out, float value) {
  char text[kNumberTextRoom];
  const char* end = writeGeneral(text, static_cast<double>(value), 9);
  out.append(text, static_cast<std::size_t>(end - text));
}

inline std::string exactText(float value) {
  std::string text;
  appendExact(text, value);
  return text;
}

}  // namespace Velkor
