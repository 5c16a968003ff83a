// The module's boundary with the host: the plugin handle and the exported entry points.
#include <memory>

#include "host/ExportRecord.h"
#include "plugin/Corvane.h"

namespace {
// The module's one handle to the plugin object; released when the module is unloaded.
std::shared_ptr<Velkor::Plugin::VelkorPlugin> pluginInstance;

constexpr std::int32_t kCorvaneApiVersion = 73;
constexpr std::uint32_t kCorvaneTypeFlags = 0x80;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) Velkor::PluginHandle* getPlugin() {
  if (!pluginInstance) pluginInstance = std::make_shared<Corvane>();
  return &pluginInstance;
}

__attribute__((visibility("default"))) void deleteMe() {
  pluginInstance.reset();
}

__attribute__((visibility("default"))) extern const Velkor::ExportRecord exports;
const Velkor::ExportRecord exports{kCorvaneApiVersion, 0,        CORVANE_SOURCE_PATH, "Corvane",
                                   "Corvane",          "1.0",    kCorvaneTypeFlags,   0,
                                   &getPlugin,         &deleteMe};
}
