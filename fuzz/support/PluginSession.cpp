// The fuzz session: plugin lifecycle, decoded operations and the record invariants.
#include "fuzz/support/PluginSession.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "exercise/Settings.h"
#include "exercise/TurnExercise.h"
#include "exercises/CustomTrainingTurnExercise.h"
#include "exercises/FixedTurnExercise.h"
#include "exercises/FreeTurnExercise.h"
#include "host/GameEvents.h"
#include "inprocess_host/canvas/CountingCanvas.h"

namespace fuzz {
namespace {

constexpr const char* kVehicleInput = Velkor::kVehicleInputEvent;
constexpr const char* kBallImpact = Velkor::kBallImpactEvent;
constexpr const char* kNewRound = Velkor::kTrainingNewRoundEvent;
constexpr const char* kCountdown = Velkor::kTrainingCountdownEvent;
constexpr const char* kGameEventDestroyed = Velkor::kGameEventDestroyedEvent;

constexpr auto kCommands = std::to_array<const char*>(
    {"turn_start_free", "turn_start_fixed", "turn_start_customtraining", "turn_reset",
     "turn_clear_exercise", "turn_start_free extra words", "turn_mode fixed"});

// Values a player may type into a variable.
constexpr auto kHostileValues = std::to_array<const char*>(
    {"",           "0",           "1",           "-1",    "nan",      "-nan",
     "inf",        "-inf",        "-0",          "1e39",  "-1e39",    "2147483648",
     "2147483647", "-2147483648", "-2147483649", "1e-45", "0x1p-149", "free",
     "fixed",      "off",         "true",        " 200 ", "12abc",    "99999999999999999999"});

[[noreturn]] void violated() {
  __builtin_trap();
}

void require(bool condition) {
  if (!condition) violated();
}

bool isStyleCode(std::int32_t code) {
  return code == 0 || code == 1 || code == 2 || code == 3 || code == 8 || code == 9 || code == 10 ||
         code == 11;
}

// A record holds either raw snapshots (never analysed since it was cleared) or the complete
// result of one analysis of exactly its snapshots.
void checkRecord(const TurnRecord& record) {
  if (record.path.empty()) {
    require(record.styleChanges.empty());
    require(record.minX == 0 && record.maxX == 0 && record.minY == 0 && record.maxY == 0);
    return;
  }
  require(record.path.size() == record.snapshots.size());
  require(record.path.front() == (Vector2{0, 0}));
  std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const Vector2& point : record.path) {
    minX = std::min(minX, point.x);
    maxX = std::max(maxX, point.x);
    minY = std::min(minY, point.y);
    maxY = std::max(maxY, point.y);
  }
  require(record.minX == minX && record.maxX == maxX && record.minY == minY && record.maxY == maxY);
  require(record.extendsLeft == (record.path.back().x < 0));
  const auto& runs = record.styleChanges;
  require(!runs.empty() && runs.front().index == 0);
  for (std::size_t j = 0; j < runs.size(); ++j) {
    require(isStyleCode(runs[j].style));
    require(static_cast<std::size_t>(runs[j].index) < record.path.size());
    if (j > 0) require(runs[j].index > runs[j - 1].index && runs[j].style != runs[j - 1].style);
  }
}

// The sizes and storage of a record's arrays: analysis and recording change at least one of
// them, so a record whose fingerprint is unchanged since its last check needs no new check.
RecordFingerprint fingerprintOf(const TurnRecord& record) {
  return {record.snapshots.size(), record.path.size(), record.styleChanges.size(),
          record.path.data(), record.extendsLeft};
}

}  // namespace

PluginSession::PluginSession() {
  host.setLogSink([this](std::string_view) { ++logLines_; });
  // The plugin linked into this program, loaded as a module file is; unloading frees the
  // exercises as closing the module file does.
  linked_ = std::make_unique<harness::LinkedPlugin>(host);
  plugin = linked_->plugin;
}

// Lets go of the plugin before the module is unloaded, while the log count still takes lines.
PluginSession::~PluginSession() {
  plugin.reset();
  linked_.reset();
}

void PluginSession::executeLine(std::string_view line) {
  (void)host.executeLine(line);  // refused lines are part of the input
}

void PluginSession::applyOperation(ByteReader& input) {
  Velkor::GameState& game = host.game();
  switch (input.byte() % 11) {
    case 0:
      executeLine(kCommands[input.byte() % kCommands.size()]);
      break;
    case 1:
      tick(input);
      break;
    case 2:
      drive(input);
      break;
    case 3:
      game.ball.location = {input.hostileFloat(), input.hostileFloat(), input.hostileFloat()};
      host.fireEvent(kBallImpact);
      break;
    case 4:
      host.fireEvent(kNewRound);
      break;
    case 5:
      host.fireEvent(kCountdown);
      break;
    case 6:
      host.fireEvent(kGameEventDestroyed);
      break;
    case 7: {
      const std::uint8_t presence = input.byte();
      game.serverPresent = (presence & 1) != 0;
      game.carPresent = (presence & 2) != 0;
      break;
    }
    case 8:
    case 9:
      setVariable(input);
      break;
    default:
      drawFrame();
      break;
  }
}

void PluginSession::tick(ByteReader& input) {
  Velkor::CarState& car = host.game().car;
  car.actor.location = {input.hostileFloat(), input.hostileFloat(), input.hostileFloat()};
  car.actor.rotation = {input.hostileInt(), input.hostileInt(), input.hostileInt()};
  car.input.Throttle = input.hostileFloat();
  car.input.Steer = input.hostileFloat();
  car.input.Flags = input.u32();
  host.fireEvent(kVehicleInput);
}

// A run of ticks with a steady change per tick, so that turns begin, run and end.
void PluginSession::drive(ByteReader& input) {
  Velkor::CarState& car = host.game().car;
  const int ticks = 1 + input.byte() % 64;
  const float stepX = static_cast<float>(static_cast<std::int8_t>(input.byte()));
  const float stepY = static_cast<float>(static_cast<std::int8_t>(input.byte()));
  const auto yawStep = static_cast<std::int16_t>(input.u32());
  car.input.Steer = input.hostileFloat();
  car.input.Throttle = input.hostileFloat();
  car.input.Flags = input.u32();
  for (int i = 0; i < ticks; ++i) {
    car.actor.location.x += stepX;
    car.actor.location.y += stepY;
    // Wrapping addition, as an unsigned sum.
    car.actor.rotation.yaw = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(car.actor.rotation.yaw) + static_cast<std::uint32_t>(yawStep));
    host.fireEvent(kVehicleInput);
    checkInvariants();
  }
}

void PluginSession::setVariable(ByteReader& input) {
  const std::uint8_t which = input.byte();
  const std::string name(which < 240 ? kSettings[which % kSettings.size()].name
                                     : std::string_view("turn_unknown"));
  std::string value;
  switch (input.byte() % 4) {
    case 0:
      value = kHostileValues[input.byte() % kHostileValues.size()];
      break;
    case 1:
      value = std::to_string(input.hostileInt());
      break;
    case 2:
      value = std::to_string(input.hostileFloat());
      break;
    default:
      value = input.text(24);
      break;
  }
  // Straight through the host's handle, so any bytes at all reach the plugin.
  host.console().getCvar(0, name).setValue(value);
}

void PluginSession::drawFrame() {
  Velkor::CountingCanvas canvas;
  host.drawFrame(canvas);
  // One drawable at most; its graph has 9 lines per path segment, the fixed exercise's target
  // lines 18 more; at most 8 legend rows, a caption and one number per run.
  std::size_t points = 0;
  std::size_t runs = 0;
  for (const TurnExercise* exercise :
       {static_cast<const TurnExercise*>(plugin->freeExercise),
        static_cast<const TurnExercise*>(plugin->fixedExercise),
        static_cast<const TurnExercise*>(plugin->customTrainingExercise)}) {
    if (exercise == nullptr) continue;
    for (const TurnRecord& record : exercise->records) {
      points = std::max(points, record.path.size());
      runs = std::max(runs, record.styleChanges.size());
    }
  }
  require(host.drawables().count() <= 1);
  require(canvas.lines <= 18 + 9 * points);
  require(canvas.boxes <= 8);
  require(canvas.strings + canvas.scaledStrings <= 8 + 1 + runs);
}

void PluginSession::checkInvariants() {
  const TurnExercise* exercises[] = {plugin->freeExercise, plugin->fixedExercise,
                                     plugin->customTrainingExercise};
  for (std::size_t e = 0; e < std::size(exercises); ++e) {
    if (exercises[e] == nullptr) continue;
    require(exercises[e]->currentRecord == 0 || exercises[e]->currentRecord == 1);
    for (std::size_t r = 0; r < 2; ++r) {
      const TurnRecord& record = exercises[e]->records[r];
      const RecordFingerprint fingerprint = fingerprintOf(record);
      if (fingerprint == checked_[e][r]) continue;
      checkRecord(record);
      checked_[e][r] = fingerprint;
    }
  }
  const TurnExercise* active = plugin->activeExercise;
  require(active == nullptr || active == plugin->freeExercise || active == plugin->fixedExercise ||
          active == plugin->customTrainingExercise);
}

}  // namespace fuzz
