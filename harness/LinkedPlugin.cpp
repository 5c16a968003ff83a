// Loading and unloading the linked plugin.
#include "harness/LinkedPlugin.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "inprocess_host/module/ModuleFile.h"
#include "plugin/ExerciseStore.h"
#include "plugin/Module.h"

namespace harness {

Velkor::Result<std::unique_ptr<Velkor::LoadedModule>> loadLinkedPlugin(Velkor::Host& host) {
  return Velkor::LoadedModule::load(
      host, Velkor::ModuleFile::linked(exports, "Corvane (linked)", &ExerciseStore::releaseAll));
}

namespace {

// The loaded module; a plugin linked into the program that does not load is a fault of the
// program itself, so it stops with the host's message.
std::unique_ptr<Velkor::LoadedModule> loadOrStop(Velkor::Host& host) {
  Velkor::Result<std::unique_ptr<Velkor::LoadedModule>> loaded = loadLinkedPlugin(host);
  if (!loaded) {
    std::fprintf(stderr, "the linked plugin did not load: %s\n", loaded.message().c_str());
    std::abort();
  }
  return std::move(loaded).value();
}

}  // namespace

LinkedPlugin::LinkedPlugin(Velkor::Host& host)
    : module(loadOrStop(host)), plugin(std::static_pointer_cast<Corvane>(module->plugin())) {}

LinkedPlugin::~LinkedPlugin() {
  plugin.reset();
  static_cast<void>(module->unload());  // a throw is logged as it happens
}

}  // namespace harness
