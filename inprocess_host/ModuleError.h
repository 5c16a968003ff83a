// Why a plugin module was refused, as a kind a host can act on and a message for people.
#pragma once

#include <stdexcept>
#include <string>

namespace Velkor {

enum class ModuleErrorKind {
  CannotOpen,       // no such file, or the system cannot load it as a library
  NotAModule,       // not a regular file, or not a library for this machine, or cut short
  ShortRecord,      // the exported record "exports" is smaller than the record
  NoRecord,         // no exported record "exports"
  WrongApiVersion,  // the record's API version is not this host's
  NoEntryPoints,    // the record has no create or destroy function
  NoPlugin,         // create returned no plugin
  PluginFailed,     // create or onLoad threw
};

class ModuleError : public std::runtime_error {
 public:
  ModuleError(ModuleErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  ModuleErrorKind kind() const { return kind_; }

 private:
  ModuleErrorKind kind_;
};

}  // namespace Velkor
