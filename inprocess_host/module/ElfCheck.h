// A check of an ELF shared library file before the system's dynamic loader maps it: a cut or
// forged file must be refused with a reason, never reach the loader (which would die of a bus
// error reading past the end of a mapping).
#pragma once

#include <string>

#include "inprocess_host/support/Result.h"

namespace Velkor {

// Checks that the file at the path is a regular file holding an ELF shared object for this
// machine (class, byte order, machine) whose program headers, segments, section headers and
// sections all lie inside the file, and whose dynamic section the loader can follow without
// leaving the loadable segments: every table it points to (symbols, strings, hash tables,
// relocations, version tables, initializer arrays) lies inside a loadable segment with its
// size, every name it gives lies inside the string table, and every relocation writes inside a
// loadable segment and names a symbol the table holds. Fails with why not. What the module's
// code does once it runs is not checked: a well-formed module is trusted, as in any host.
Status checkElfLibrary(const std::string& path);

}  // namespace Velkor
