// strtof in the C locale on Windows: mingw-w64's own strtof (gdtoa, correctly rounded like
// glibc's); the system's C runtime has no strtof of its own that takes a locale.
#include <cstdlib>

#include "inprocess_host/support/CLocaleFloat.h"

namespace Velkor {

float strtofCLocale(const char* text, char** end) {
  return __mingw_strtof(text, end);
}

}  // namespace Velkor
