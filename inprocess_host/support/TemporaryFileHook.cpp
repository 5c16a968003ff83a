// The host program's hook for the library's temporary files; see the header.
#include "inprocess_host/support/TemporaryFileHook.h"

namespace Velkor {
namespace {

TemporaryFileHook hook;

}  // namespace

void setTemporaryFileHook(TemporaryFileHook newHook) {
  hook = newHook;
}

int noteTemporaryFile(const char* path) {
  return hook.remember != nullptr ? hook.remember(path) : -1;
}

void forgetTemporaryFile(int slot) {
  if (slot >= 0 && hook.forget != nullptr) hook.forget(slot);
}

}  // namespace Velkor
