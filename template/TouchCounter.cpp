// TouchCounter, the template plugin: counts the car's ball touches and shows the count on
// screen. One command, one console variable, one event hook and one drawable.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ExportRecord.h"
#include "host/GameEvents.h"
#include "host/SaturatingCast.h"
#include "host/VelkorPlugin.h"

namespace {

// The console variable: the left edge of the panel, in screen pixels. The host stores the
// limits given at registration but does not enforce them, so the drawable clamps the value.
constexpr const char* kPanelXName = "touches_x";
constexpr int kPanelXMax = 1000;
// The permission mask passed with the command; its meaning is the host's (this one ignores it).
constexpr std::uint8_t kPermissionAll = 0;

}  // namespace

class TouchCounter final : public Velkor::Plugin::VelkorPlugin {
 public:
  void onLoad() override {
    cvarManager->log("TouchCounter loaded.");

    // The command: `touches_reset` sets the count back to 0. Extra words are ignored.
    cvarManager->registerNotifier(
        "touches_reset", [this](std::vector<std::string>) { reset(); }, "set the touch count to 0",
        kPermissionAll);

    // The console variable: default 40, searchable, between 0 and kPanelXMax, saved between
    // interactive runs.
    cvarManager->registerCvar(kPanelXName, "40", "left edge of the touch panel (pixels)", true,
                              true, 0.0f, true, float{kPanelXMax}, true);

    // The event hook: fires when the car touches the ball, with the car as caller.
    gameWrapper->HookEventWithCaller<CarWrapper>(
        Velkor::kBallImpactEvent, [this](CarWrapper car, void*, std::string) { onBallTouch(car); });

    // The drawable: called once every frame with that frame's canvas.
    gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) { render(canvas); });
  }

  void onUnload() override { cvarManager->log("TouchCounter unloaded."); }

 private:
  void reset() {
    touches = 0;
    cvarManager->log("Touches reset.");
  }

  void onBallTouch(CarWrapper car) {
    ++touches;
    const Vector speed = car.GetVelocity();
    cvarManager->log("Touch " + std::to_string(touches) + " at " +
                     std::to_string(saturatingToInt(speed.x)) + " " +
                     std::to_string(saturatingToInt(speed.y)) + " uu/s");
  }

  void render(CanvasWrapper canvas) {
    // Read at every frame, so that a change shows at the next one.
    const int x = std::clamp(cvarManager->getCvar(kPanelXName).getIntValue(), 0, kPanelXMax);

    canvas.SetColor(0, 0, 0, 160);
    canvas.SetPosition({x, 40});
    canvas.FillBox({180, 30});
    canvas.SetColor(255, 255, 255, 255);
    canvas.SetPosition({x + 10, 47});
    canvas.DrawString("Touches: " + std::to_string(touches));

    // A line from the car to the ball, while there is a game with both.
    ServerWrapper server = gameWrapper->GetGameEventAsServer();
    if (server.IsNull()) return;
    CarWrapper car = server.GetGameCar();
    BallWrapper ball = server.GetBall();
    if (car.IsNull() || ball.IsNull()) return;
    canvas.SetColor(255, 200, 0, 255);
    // Project is a canvas call, so the trace records each one: one statement each, so that they
    // run in the same order with every compiler (a call's arguments are evaluated in an order
    // the compiler chooses).
    const Vector2 ballOnScreen = canvas.Project(ball.GetLocation());
    const Vector2 carOnScreen = canvas.Project(car.GetLocation());
    canvas.DrawLine(carOnScreen, ballOnScreen);
  }

  std::int64_t touches = 0;
};

// The module's entry points and record, which the host looks up by name.
namespace {
// The module's one plugin object, created by getPlugin and released by deleteMe.
std::shared_ptr<Velkor::Plugin::VelkorPlugin> plugin;
}  // namespace

extern "C" {

VELKOR_EXPORT Velkor::PluginHandle* getPlugin() {
  if (!plugin) plugin = std::make_shared<TouchCounter>();
  return &plugin;
}

VELKOR_EXPORT void deleteMe() {
  plugin.reset();
}

// The record that describes the module; the host refuses a module whose apiVersion is not its
// own. The type flags are stored, not read, by this host.
VELKOR_EXPORT extern const Velkor::ExportRecord exports;
const Velkor::ExportRecord exports{.apiVersion = Velkor::kApiVersion,
                                   .padding0 = 0,
                                   .sourcePath = __FILE__,
                                   .className = "TouchCounter",
                                   .displayName = "Touch counter",
                                   .version = "1.0",
                                   .typeFlags = 0,
                                   .padding1 = 0,
                                   .create = &getPlugin,
                                   .destroy = &deleteMe};
}
