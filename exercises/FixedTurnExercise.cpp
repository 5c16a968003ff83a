// The fixed turn drill.
#include "exercises/FixedTurnExercise.h"

#include <cmath>

#include "base/PortableMath.h"
#include "exercise/ConsoleSettings.h"
#include "exercise/TurnGraph.h"
#include "exercise/VehicleInputHook.h"
#include "exercises/YawAlignment.h"
#include "host/GameEvents.h"
#include "host/SaturatingCast.h"

namespace {
// Puts car and ball in a set starting state, records the car tick by tick and judges its approach
// at the first contact. The target is read once per reset into targetRotation and targetMargin,
// which both the red lines and the contact check use. Contact compares two yaws with the target,
// then flips and analyses the record. After that nothing is recorded until reset runs again, which
// also releases a frozen car and ball.
constexpr double kPi = 3.141592653589793;
constexpr float kDegreesPerHalfTurn = 180.0f;
constexpr float kSettingYawShift = 90.0f;                // a setting of 90 degrees faces +x (yaw 0)
constexpr double kYawUnitsPerRadian = 10430.3779296875;  // 32768 / pi in single precision
constexpr float kBoostSettingFull = 100.0f;

// Takes 64 bits so that callers can pass a target plus or minus a margin without int overflow. A
// yaw of 16384 gives pi / 2.
double yawToRadians(std::int64_t yaw) {
  return static_cast<double>(yaw) * kPi / static_cast<double>(Velkor::kYawUnitsPerHalfTurn);
}
}  // namespace

// A setting of 180 gives (180 - 90) / 180 * 32768 = 16384, which faces +y; a setting of 0 gives
// -16384.
std::int32_t settingToYaw(float degrees) {
  return saturatingToInt((degrees - kSettingYawShift) / kDegreesPerHalfTurn *
                         static_cast<float>(Velkor::kYawUnitsPerHalfTurn));
}

// No 90 degree shift here, because a margin is a difference between angles: 10 degrees give
// 1820.4, cut to 1820.
std::int32_t marginToYaw(float degrees) {
  return saturatingToInt(degrees / kDegreesPerHalfTurn *
                         static_cast<float>(Velkor::kYawUnitsPerHalfTurn));
}

// Depends on the two positions alone, not on where the car's nose points: a ball straight along +y
// of the car gives about 16384.
std::int32_t approachYaw(Vector car, Vector ball) {
  const float dy = ball.y - car.y;
  const float dx = ball.x - car.x;
  return saturatingToInt(portableAtan2(static_cast<double>(dy), static_cast<double>(dx)) *
                         kYawUnitsPerRadian);
}

FixedTurnExercise::FixedTurnExercise(std::shared_ptr<GameWrapper> gameWrapper,
                                     std::shared_ptr<CVarManagerWrapper> cvarManager)
    : TurnExercise(std::move(gameWrapper), std::move(cvarManager)) {}

void FixedTurnExercise::start() {
  gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) { render(canvas); });
  hookVehicleInput(gameWrapper, [this](const std::string&) { tick(); });
  gameWrapper->HookEventWithCaller<CarWrapper>(
      Velkor::kBallImpactEvent, [this](CarWrapper caller, void* params, std::string eventName) {
        onBallImpact(caller, params, std::move(eventName));
      });
  records[0].clear();
  records[1].clear();
  reset();
}

void FixedTurnExercise::reset() {
  CVarManagerWrapper& settings = *cvarManager;
  ServerWrapper server = gameWrapper->GetGameEventAsServer();
  CarWrapper car = server.GetGameCar();
  BallWrapper ball = server.GetBall();

  car.Stop();
  car.GetDodgeComponent().SetActive(0);
  car.SetVelocity({0.0f, 0.0f, 0.0f});
  ball.Stop();

  car.SetLocation({readFloatSetting(settings, setting::kFixedX),
                   readFloatSetting(settings, setting::kFixedY), kCarHeight});
  const std::int32_t yaw = settingToYaw(readFloatSetting(settings, setting::kFixedRot));
  car.SetRotation({0, yaw, 0});
  const double speed = readFloatSetting(settings, setting::kFixedCarSpeed);
  // The launch direction comes from the same yaw as the rotation, so the car moves the way it
  // faces: yaw 16384 puts practically all the speed into y.
  const double heading = yawToRadians(yaw);
  car.SetVelocity({static_cast<float>(speed * portableCos(heading)),
                   static_cast<float>(speed * portableSin(heading)), 0.0f});
  car.GetBoostComponent().SetBoostAmount(
      static_cast<float>(readIntSetting(settings, setting::kFixedBoost)) / kBoostSettingFull);

  // Kept until the next reset, so changing these settings during a turn moves neither the red
  // lines nor the limits used at contact.
  targetRotation = {0, settingToYaw(readFloatSetting(settings, setting::kFixedTargetRot)), 0};
  targetMargin = marginToYaw(readFloatSetting(settings, setting::kFixedTargetMargin));

  ball.SetLocation({0.0f, 0.0f, kBallHeight});
  ball.SetVelocity({0.0f, readFloatSetting(settings, setting::kFixedBallSpeed), 0.0f});
  // Undoes freeze, which leaves both immovable after a wrong approach.
  ball.SetbMovable(1);
  car.SetbMovable(1);

  currentRecord = 0;
  active = true;
  // Record 1 is never recorded into here, since contact ends recording before the flip. Render
  // thus draws no old graph beside the red lines of a new turn.
  records[0].clear();
  ballHit = false;
  skipNextTick = true;
}

void FixedTurnExercise::tick() {
  if (!active) return;
  if (skipNextTick) {
    skipNextTick = false;
    return;
  }
  if (!ballHit) recordSnapshot();
}

void FixedTurnExercise::onBallImpact(CarWrapper, void*, std::string) {
  // Contacts after the first must not flip the buffer again or freeze a turn already judged.
  if (!active) return;
  // The car's yaw and location and the ball's location are read first, then the setting.
  std::int32_t carYaw = 0;
  std::int32_t travelYaw = 0;
  {
    ServerWrapper server = gameWrapper->GetGameEventAsServer();
    CarWrapper car = server.GetGameCar();
    carYaw = car.GetRotation().yaw;
    const Vector carLocation = car.GetLocation();
    travelYaw = approachYaw(carLocation, server.GetBall().GetLocation());
  }
  if (readBoolSetting(*cvarManager, setting::kFixedFreeze)) {
    // Both the car's heading and its direction to the ball must fit. With target 16384 and margin
    // 1820, a heading of 16000 passes, but a direction of 19000 is 2616 off and freezes the play.
    if (!yawWithinMargin(carYaw, targetRotation.yaw, targetMargin) ||
        !yawWithinMargin(travelYaw, targetRotation.yaw, targetMargin)) {
      freeze();
    }
  }
  ballHit = true;
  active = false;
  // Runs whether or not the approach was right, so a frozen turn gets its graph too.
  finishTurn();
}

void FixedTurnExercise::freeze() {
  ServerWrapper server = gameWrapper->GetGameEventAsServer();
  CarWrapper car = server.GetGameCar();
  BallWrapper ball = server.GetBall();
  car.SetVelocity({0.0f, 0.0f, 0.0f});
  car.SetAngularVelocity({0.0f, 0.0f, 0.0f}, false);
  ball.SetVelocity({0.0f, 0.0f, 0.0f});
  ball.SetAngularVelocity({0.0f, 0.0f, 0.0f}, false);
  ball.SetbMovable(0);
  car.SetbMovable(0);
}

void FixedTurnExercise::stop() {
  active = false;
  gameWrapper->UnregisterDrawables();
  unhookVehicleInput(gameWrapper);
  gameWrapper->UnhookEvent(Velkor::kBallImpactEvent);
  // A turn that ended in a freeze would otherwise leave car and ball stuck once the exercise is
  // over.
  ServerWrapper server = gameWrapper->GetGameEventAsServer();
  server.GetGameCar().SetbMovable(1);
  server.GetBall().SetbMovable(1);
}

void FixedTurnExercise::render(CanvasWrapper canvas) {
  if (active && !ballHit) {
    Vector ballOnGround = gameWrapper->GetGameEventAsServer().GetBall().GetLocation();
    ballOnGround.z = 0.0f;
    // Subtracts the direction, so the line runs from the ball back to the side the car should come
    // from: yaw 16384 with the ball at (0, 0) ends near (0, -200).
    const auto edge = [&](std::int64_t yaw) {
      const double angle = yawToRadians(yaw);
      return Vector{static_cast<float>(ballOnGround.x - kTargetLineLength * portableCos(angle)),
                    static_cast<float>(ballOnGround.y - kTargetLineLength * portableSin(angle)),
                    0.0f};
    };
    const std::int64_t target = targetRotation.yaw;
    const Vector edge1 = edge(target + targetMargin);
    const Vector edge2 = edge(target - targetMargin);
    const Vector2 screenEdge1 = canvas.Project(edge1);
    const Vector2 screenEdge2 = canvas.Project(edge2);
    const Vector2 screenBall = canvas.Project(ballOnGround);
    canvas.SetColor(255, 0, 0, 255);
    drawThickLine(canvas, screenBall, screenEdge1);
    drawThickLine(canvas, screenBall, screenEdge2);
  }
  TurnExercise::render(canvas);
}
