// The in-process plugin fixture.
#include "PluginFixture.h"

#include "plugin/ExerciseStore.h"

namespace test {

PluginFixture::PluginFixture() {
  host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
  const int module = host.addModule();
  plugin = std::make_shared<Corvane>();
  plugin->gameWrapper = host.makeGameWrapper(module);
  plugin->cvarManager = host.makeCVarManager(module);
  plugin->onLoad();
}

PluginFixture::~PluginFixture() {
  plugin->onUnload();
  // As the module unload does: drop every callback of the module, then free the plugin and
  // the exercises it created.
  host.dropModule(plugin->gameWrapper->module());
  plugin.reset();
  ExerciseStore::releaseAll();
}

void PluginFixture::set(std::string_view name, std::string_view value) {
  host.executeLine(std::string(name) + " \"" + std::string(value) + "\"");
}

void PluginFixture::tick(const Tick& t) {
  Velkor::CarState& c = host.game().car;
  c.actor.location = {t.x, t.y, c.actor.location.z};
  c.actor.rotation.yaw = t.yaw;
  c.input.Throttle = t.throttle;
  c.input.Steer = t.steer;
  c.input.Flags =
      (t.boost ? ControllerInput::Boost : 0u) | (t.powerslide ? ControllerInput::Powerslide : 0u);
  host.fireEvent(kVehicleInput);
}

std::vector<std::string> PluginFixture::frame() {
  Velkor::RecordingCanvas canvas;
  host.drawFrame(canvas);
  return canvas.calls;
}

}  // namespace test
