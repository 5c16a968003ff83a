// A float as text that reads back as the same float: nine significant digits ("%.9g"), the one
// number format of traces, replay CSVs and sim_print.
#pragma once

#include <cstdio>
#include <string>

namespace Velkor {

inline void appendExact(std::string& out, float value) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  if (length > 0) out.append(text, static_cast<std::size_t>(length));
}

inline std::string exactText(float value) {
  std::string text;
  appendExact(text, value);
  return text;
}

}  // namespace Velkor
