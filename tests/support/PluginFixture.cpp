// The in-process plugin fixture.
#include "PluginFixture.h"

#include "plugin/ExerciseStore.h"
#include "plugin/Module.h"

namespace test {

std::unique_ptr<Velkor::LoadedModule> loadLinkedPlugin(Velkor::Host& host) {
  return Velkor::LoadedModule::load(host, Velkor::ModuleFile::linked(exports, "Corvane (linked)",
                                                                     &ExerciseStore::releaseAll))
      .value();
}

PluginFixture::PluginFixture() {
  host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
  module = loadLinkedPlugin(host);
  plugin = std::static_pointer_cast<Corvane>(module->plugin());
}

PluginFixture::~PluginFixture() {
  plugin.reset();
  module->unload();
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
  c.input.Flags = ControllerInput::flagsFor(t.boost, t.powerslide);
  host.fireEvent(kVehicleInput);
}

std::vector<std::string> PluginFixture::frame() {
  Velkor::RecordingCanvas canvas;
  host.drawFrame(canvas);
  return canvas.calls;
}

}  // namespace test
