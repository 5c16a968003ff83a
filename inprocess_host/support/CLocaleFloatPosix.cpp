// strtof in the C locale through POSIX strtof_l.
#include <locale.h>

#include <cstdlib>

#include "inprocess_host/support/CLocaleFloat.h"

namespace Velkor {

float strtofCLocale(const char* text, char** end) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtof_l(text, end, cLocale);
}

}  // namespace Velkor
