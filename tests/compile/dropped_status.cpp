// Compiled by a test, never linked: with DROP_STATUS defined it drops a returned error, which
// the build's warnings-as-errors must refuse; without it, the same code compiles.
#include "inprocess_host/support/Result.h"

namespace {

Velkor::Status save() {
  return Velkor::fail(Velkor::ErrorKind::output, "cannot write a.trace: No space left on device");
}

Velkor::Result<int> count() {
  return 3;
}

}  // namespace

int main() {
#ifdef DROP_STATUS
  save();
  count();
  return 0;
#else
  return save().ok() && count().ok() ? 0 : 1;
#endif
}
