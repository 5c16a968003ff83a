// Events out of their usual order and in storms: a frame before any tick, the hooked events
// fired in shuffled orders without their usual predecessors (with and without a game event and
// a car), then a flood of car-input ticks with inputs the seed picks, frames in between.
#include <algorithm>
#include <random>
#include <string>

#include "host/GameEvents.h"
#include "sim/script/Game.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/Drive.h"
#include "sim/validate/FiniteCanvas.h"
#include "sim/validate/ModuleSession.h"

namespace sim {

CheckOutcome checkEventStorm(const CheckContext& context) {
  ModuleSession session(context.options.module);
  Velkor::Host& host = session.host();
  checkStep("the drive");
  if (Velkor::Status drove = loadAndDrive(session, context.options); !drove) {
    return CheckOutcome::fail(drove.message());
  }
  FiniteCanvas canvas;
  auto failed = [&](const std::string& what) -> std::optional<CheckOutcome> {
    if (session.stopped()) return CheckOutcome::fail(what + ": " + session.stopReason());
    if (canvas.finding()) return CheckOutcome::fail(what + ": the frame drew " + *canvas.finding());
    return std::nullopt;
  };
  checkStep("a frame with no tick");
  host.drawFrame(canvas);
  if (auto outcome = failed("a frame with no tick")) return *outcome;

  std::vector<std::string> events = session.hookedEvents();
  for (const char* usual :
       {Velkor::kVehicleInputEvent, Velkor::kBallImpactEvent, Velkor::kTrainingNewRoundEvent,
        Velkor::kTrainingCountdownEvent, Velkor::kGameEventDestroyedEvent}) {
    if (std::find(events.begin(), events.end(), usual) == events.end()) events.emplace_back(usual);
  }
  std::mt19937_64 random(context.options.seed);
  std::uint64_t fired = 0;
  for (int round = 0; round < context.level.orderRounds; ++round) {
    std::shuffle(events.begin(), events.end(), random);
    host.game().serverPresent = round % 3 != 2;
    host.game().carPresent = round % 4 != 3;
    for (const std::string& event : events) {
      checkStep("round " + std::to_string(round + 1) + ": " + event);
      // Each event once or several times in a row.
      const int times = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < times; ++i, ++fired) host.fireEvent(event);
      if (auto outcome = failed(event + " out of order")) return *outcome;
    }
    host.drawFrame(canvas);
    if (auto outcome = failed("a frame after events out of order")) return *outcome;
  }

  host.game() = Velkor::GameState{};
  Game game(host, nullptr, Velkor::ScreenProjection::forSize(1280, 720), 0);
  game.placeCar({0.0f, -2000.0f, 17.0f}, {0, 16384, 0});
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const int ticks = context.level.stormTicks;
  checkStep(std::to_string(ticks) + " car-input ticks");
  for (int tick = 0; tick < ticks; ++tick) {
    DriveInput input{unit(random), unit(random), random() % 5 == 0, random() % 7 == 0};
    if (Velkor::Status drove = game.drive(input); !drove)
      return CheckOutcome::fail(drove.message());
    if (tick % 1000 == 999) {
      // Back on the field now and then; a storm of ticks drives the car far away.
      game.placeCar({unit(random) * 3000.0f, unit(random) * 4000.0f, 17.0f},
                    {0, static_cast<std::int32_t>(random() % 65536) - 32768, 0});
    }
    if (tick % 97 == 0) host.drawFrame(canvas);
    if (auto outcome = failed("tick " + std::to_string(tick + 1) + " of the storm"))
      return *outcome;
  }
  if (Velkor::Status unloaded = session.unload(); !unloaded)
    return CheckOutcome::fail(unloaded.message());
  return CheckOutcome::pass(std::to_string(fired) + " events in " +
                            std::to_string(context.level.orderRounds) + " shuffled rounds, " +
                            std::to_string(ticks) + " car-input ticks, a frame with no tick");
}

}  // namespace sim
