// A check of an ELF shared library file before the system's dynamic loader maps it: a cut or
// forged file must be refused with a reason, never reach the loader (which would die of a bus
// error reading past the end of a mapping).
#pragma once

#include <string>

#include "inprocess_host/support/Result.h"

namespace Velkor {

// Checks that the file at the path is a regular file holding an ELF shared object for this
// machine (class, byte order, machine) whose program headers, segments, section headers and
// sections all lie inside the file. Fails with why not.
Status checkElfLibrary(const std::string& path);

}  // namespace Velkor
