// Windows has no terminating signals to clean up after: the table is not kept there.
#include "sim/files/TemporaryFiles.h"

namespace sim {

int rememberTemporaryFile(const char*) {
  return -1;
}

void forgetTemporaryFile(int) {}

void removeTemporaryFilesOnSignals() {}

void removeTemporaryFiles() {}

}  // namespace sim
