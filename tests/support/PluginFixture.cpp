// The in-process plugin fixture.
#include "PluginFixture.h"

namespace test {

PluginFixture::PluginFixture() {
  // The sink goes in before the plugin is linked, so loading messages reach the log too. It
  // captures this, so the fixture must stay at its address while the host can log.
  host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
  linked = std::make_unique<harness::LinkedPlugin>(host);
  plugin = linked->plugin;
}

void PluginFixture::set(std::string_view name, std::string_view value) {
  runLine(host, std::string(name) + " \"" + std::string(value) + "\"");
}

void PluginFixture::tick(const Tick& t) {
  harness::fireCarTick(host, t);
}

std::vector<std::string> PluginFixture::frame() {
  Velkor::RecordingCanvas canvas;
  host.drawFrame(canvas);
  return canvas.calls;
}

}  // namespace test
