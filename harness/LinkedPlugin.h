// The plugin linked into a test, fuzz or benchmark program, loaded in-process through the host's
// own loader as a module file is, and unloaded again when its holder goes.
#pragma once

#include <memory>

#include "inprocess_host/core/Host.h"
#include "inprocess_host/plugins/LoadedModule.h"
#include "inprocess_host/support/Result.h"
#include "plugin/Corvane.h"

namespace harness {

// Loads the linked plugin into the host; unloading the module frees the plugin's exercises, as
// closing a module file does. One linked plugin is loaded at a time.
[[nodiscard]] Velkor::Result<std::unique_ptr<Velkor::LoadedModule>> loadLinkedPlugin(
    Velkor::Host& host);

// The linked plugin loaded into a host for the lifetime of this object. The host must outlive it.
class LinkedPlugin {
 public:
  // Loads the plugin; the program stops with the host's message if it does not load.
  explicit LinkedPlugin(Velkor::Host& host);
  // Lets go of the plugin object, then unloads the module.
  ~LinkedPlugin();
  LinkedPlugin(const LinkedPlugin&) = delete;
  LinkedPlugin& operator=(const LinkedPlugin&) = delete;

  std::unique_ptr<Velkor::LoadedModule> module;
  std::shared_ptr<Corvane> plugin;  // the module's plugin object, as its own class
};

}  // namespace harness
