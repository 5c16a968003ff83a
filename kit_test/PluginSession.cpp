// The plugin's module in an in-process host, driven by a test.
#include "kit_test/PluginSession.h"

#include <utility>

#include "host/GameEvents.h"
#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/module/ModuleFile.h"
#include "inprocess_host/plugins/LoadedModule.h"

namespace Velkor::test {
namespace {

// Keeps each drawing call with the colour and position in force when it was made.
class CallList : public CanvasSink {
 public:
  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override {
    // Held until the next call of setColor, so one colour can cover several drawing calls.
    color_ = {red, green, blue, alpha};
  }
  void setPosition(Vector2 position) override { position_ = position; }
  void drawLine(Vector2 start, Vector2 end) override {
    calls.push_back({DrawCall::Kind::Line, color_, start, end, {}, 1.0f, 1.0f});
  }
  void fillBox(Vector2 size) override {
    // A call keeps corners, not the size: position (10, 20) with size (100, 30) is recorded as
    // start (10, 20) and end (110, 50).
    const Vector2 corner{position_.x + size.x, position_.y + size.y};
    calls.push_back({DrawCall::Kind::Box, color_, position_, corner, {}, 1.0f, 1.0f});
  }
  void drawString(std::string_view text) override { drawString(text, 1.0f, 1.0f); }
  void drawString(std::string_view text, float xScale, float yScale) override {
    // The characters are copied into the call, because the view may point at a buffer that is gone
    // when the test reads the list.
    calls.push_back(
        {DrawCall::Kind::Text, color_, position_, position_, std::string(text), xScale, yScale});
  }

  std::vector<DrawCall> calls;

 private:
  Rgba color_;
  Vector2 position_;
};

}  // namespace

// Members are destroyed in reverse order, so the log would go first. The session's destructor
// therefore resets the module explicitly, while the host and the log its sink writes to both still
// exist.
struct PluginSession::State {
  Host host;
  std::unique_ptr<LoadedModule> module;
  std::vector<std::string> log;
};

PluginSession::PluginSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

PluginSession::~PluginSession() {
  // Unloaded before the host it registered with goes.
  state_->module.reset();
}

Result<std::unique_ptr<PluginSession>> PluginSession::load(const std::string& modulePath) {
  auto state = std::make_unique<State>();
  // A plain pointer is enough for the sink: moving the unique_ptr into the session leaves the
  // State at the same address.
  State* kept = state.get();
  // Set before the module loads, so that lines logged during loading are kept too.
  state->host.setLogSink([kept](std::string_view line) { kept->log.emplace_back(line); });
  Result<std::unique_ptr<LoadedModule>> loaded =
      LoadedModule::load(state->host, ModuleFile::open(modulePath));
  if (!loaded) return loaded.status();
  state->module = std::move(loaded).value();
  return std::unique_ptr<PluginSession>(new PluginSession(std::move(state)));
}

Status PluginSession::run(std::string_view line) {
  return state_->host.executeLine(line);
}

Status PluginSession::set(std::string_view name, std::string_view value) {
  if (state_->host.console().findCvar(name) == nullptr) {
    return fail(ErrorKind::unknown, "no console variable " + std::string(name));
  }
  // The value goes in quotes: turn_mode and free become the line turn_mode "free".
  return run(std::string(name) + " \"" + std::string(value) + "\"");
}

// The car's state is written before the event fires, so hooks that read it see this tick's values.
// Of the rotation only the yaw is set.
void PluginSession::tick(const TickInput& input) {
  CarState& car = state_->host.game().car;
  car.actor.location = input.location;
  car.actor.rotation.yaw = input.yaw;
  car.actor.velocity = input.velocity;
  car.input.Throttle = input.throttle;
  car.input.Steer = input.steer;
  car.input.Flags = ControllerInput::flagsFor(input.boost, input.powerslide);
  state_->host.fireEvent(kVehicleInputEvent);
}

void PluginSession::ticks(const TickInput& input, int count) {
  for (int i = 0; i < count; ++i) tick(input);
}

void PluginSession::fireEvent(std::string_view name) {
  state_->host.fireEvent(name);
}

void PluginSession::setServer(bool present) {
  state_->host.game().serverPresent = present;
}

std::vector<DrawCall> PluginSession::frame() {
  CallList list;
  state_->host.drawFrame(list);
  // The list is a local's member, which a plain return would copy.
  return std::move(list.calls);
}

const std::vector<std::string>& PluginSession::log() const {
  return state_->log;
}

void PluginSession::clearLog() {
  state_->log.clear();
}

}  // namespace Velkor::test
