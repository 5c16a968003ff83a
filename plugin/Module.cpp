// The module's boundary with the host: the plugin handle and the exported entry points.
#include "plugin/Module.h"

#include <memory>

#include "plugin/Corvane.h"

namespace {
// The module's one handle to the plugin object; released when the module is unloaded.
std::shared_ptr<Velkor::Plugin::VelkorPlugin> pluginInstance;

constexpr std::uint32_t kCorvaneTypeFlags = 0x80;
}  // namespace

extern "C" {

Velkor::PluginHandle* getPlugin() {
  if (!pluginInstance) pluginInstance = std::make_shared<Corvane>();
  return &pluginInstance;
}

void deleteMe() {
  pluginInstance.reset();
}

const Velkor::ExportRecord exports{Velkor::kApiVersion, 0,        CORVANE_SOURCE_PATH, "Corvane",
                                   "Corvane",           "1.0",    kCorvaneTypeFlags,   0,
                                   &getPlugin,          &deleteMe};
}
