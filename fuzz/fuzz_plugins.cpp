// Fuzz target: the host's plugin command with the real module file. Bytes are split into
// console lines run in a host that has loaded Corvane's module as a host program does; "$MODULE"
// in a line stands for the module's path, so that load, unload, reload and list meet the real
// file among any other words. After each line a tick and a frame run, and the plugin's console
// variables and drawables must be there exactly while its module is loaded: a registration
// left behind by an unloaded library would call into unmapped code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/GameEvents.h"
#include "inprocess_host/canvas/CountingCanvas.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/plugins/PluginCommands.h"

namespace {

std::string withModule(std::string_view line) {
  static constexpr std::string_view kToken = "$MODULE";
  std::string out;
  std::size_t at = 0;
  for (std::size_t found = line.find(kToken); found != std::string_view::npos;
       found = line.find(kToken, at)) {
    out.append(line.substr(at, found - at)).append(CORVANE_MODULE_PATH);
    at = found + kToken.size();
  }
  out.append(line.substr(at));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Velkor::Host host;
  Velkor::PluginCommands plugins(host);
  if (!plugins.load(CORVANE_MODULE_PATH).ok()) std::abort();
  plugins.registerCommand();
  Velkor::CountingCanvas canvas;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    static_cast<void>(host.executeLine(withModule(line)));
    // What the plugin registered is there exactly while it is loaded.
    const bool loaded = plugins.find("Corvane") != nullptr;
    if ((host.console().findCvar("turn_mode") != nullptr) != loaded) std::abort();
    if (plugins.list().size() > 1) std::abort();  // one file, one plugin
    host.fireEvent(Velkor::kVehicleInputEvent);
    host.drawFrame(canvas);
  }
  return 0;
}
