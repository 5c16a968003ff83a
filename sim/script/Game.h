// The simulated game as one object: the car and the ball (in the host's game state), the car
// model, ticks, frames, the car's track, the recording of ticks and the frame's list of calls.
// The script runner and the live window both drive it through these calls; a directive is a
// call or a few. Errors come back as values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "inprocess_host/canvas/CountingCanvas.h"
#include "inprocess_host/canvas/FrameCalls.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/support/Result.h"
#include "sim/files/OutputGuard.h"
#include "sim/game/CarModel.h"
#include "sim/report/DriveRecorder.h"
#include "sim/report/TryLog.h"
#include "sim/script/ReplayRecorder.h"
#include "sim/script/TickColumns.h"
#include "sim/trace/Trace.h"

namespace sim {

// Held input for a tick of the car model; names not given are 0.
struct DriveInput {
  float throttle = 0.0f;
  float steer = 0.0f;
  bool boost = false;
  bool powerslide = false;
};

class Game {
 public:
  // Frames are drawn in projection. The trace, if any, gets the frames, the changes of
  // movability and sim_print's lines. maxSteps bounds the ticks plus frames (0: no bound).
  Game(Velkor::Host& host, TraceWriter* trace, const Velkor::ScreenProjection& projection,
       std::uint64_t maxSteps);

  Velkor::GameState& state() { return host_.game(); }
  const Velkor::GameState& state() const { return host_.game(); }

  // Puts the car there with that velocity (standing still by default), not turning; the car
  // model forgets the car's last ticks, and a placed car starts a new track.
  void placeCar(const Vector& location, const Rotator& rotation, const Vector& velocity = {});
  // Puts the ball there with that velocity and no spin.
  void placeBall(const Vector& location, const Vector& velocity);
  void setBoost(float amount) { host_.game().car.boostAmount = amount; }
  void setServer(bool present) { host_.game().serverPresent = present; }
  // Fires a game event by its full name.
  void fireEvent(const std::string& name);
  // From now on a frame after every everyTicks-th tick; 0 for none.
  void setAutoFrame(std::int64_t everyTicks);
  // Writes the car and the ball to the trace.
  void print();

  // One tick of the car model with that input held.
  Velkor::Status drive(const DriveInput& input);
  // One tick with the given car state and input, no physics.
  Velkor::Status tick(const TickFields& fields);
  // One frame: the drawables draw once onto the frame's list, which the trace (or the counter,
  // without a trace), the report and the picture, when one is given, all read.
  Velkor::Status frame(Velkor::CanvasSink* picture = nullptr);
  // Draws one frame onto the list in that projection, for a window that shows it: no trace,
  // no step, not one of frames(). The first frame past the list's limits is said in the log.
  const Velkor::FrameCalls& drawFrame(const Velkor::ScreenProjection& projection);
  // The frame drawFrame drew last, shown in a window: kept by the drive report, numbered among
  // the window's frames, as frame() keeps a script's. Nothing without a report.
  void reportShownFrame();
  // Whether the frame drawFrame (or frame) drew last holds the very calls of the one before it:
  // a window that shows the one before need not paint the plugin's drawing again. Only while
  // keepPreviousFrame is on (a window's frames); false otherwise.
  bool frameRepeats() const;
  // Tells from now on whether a frame repeats the one before, for frameRepeats (the frame's
  // list compares each call with the one in its place the frame before).
  void keepPreviousFrame(bool keep) {
    keepPreviousFrame_ = keep;
    anyFrameDrawn_ = false;
  }

  // Starts writing every following tick to path as a replay CSV, ending any recording under
  // way; stopRecording ends it, failing when any write failed. Only a recording written whole
  // counts as written.
  Velkor::Status startRecording(const std::string& path);
  Velkor::Status stopRecording();
  // A file written whole (a picture, a recording), remembered once.
  void noteWritten(const std::string& path);
  // Notes a change of the car's or the ball's movability on the trace.
  void noteMovable();

  std::uint64_t ticks() const { return ticks_; }
  std::uint64_t frames() const { return frames_; }
  std::uint64_t unchangedFrames() const { return unchangedFrames_; }
  std::uint64_t emptyFrames() const { return emptyFrames_; }
  // From now on each script frame's digest is folded into framesDigest (otherwise a frame's
  // digest is worked out only for a reader that asks for it: the report, a window's frame).
  void digestEveryFrame(bool digest) { digestEveryFrame_ = digest; }
  // The digests of every frame since digestEveryFrame, folded in order: two runs that drew the
  // same frames have the same value, with a trace or without one.
  std::uint64_t framesDigest() const { return framesDigest_; }
  const std::vector<std::string>& writtenFiles() const { return writtenFiles_; }
  const Velkor::CountingCanvas& counted() const { return counter_; }
  const Velkor::ScreenProjection& projection() const { return projection_; }
  // The car's recent positions, oldest first, one for each tick it moved (what pictures draw
  // as its track). Where the car was placed (placeCar, the plugin or anything else that moves
  // it between ticks) the track breaks: a point that is not finite stands between the two
  // stretches, so that no line joins a jump.
  std::vector<Vector> recentTrack() const;
  // Also feeds every tick, game event and frame to a drive report; null for none. The report
  // must outlive the game or be taken off first.
  void setReport(DriveRecorder* report) { report_ = report; }
  // Also feeds every tick, placement and ball contact to the run's try log, and each frame
  // that draws the profile's caption anew (profile: its caption; null or without one, no
  // caption is looked for). Both must outlive the game or be taken off first.
  void setTries(TryLog* tries, const ReportProfile* profile) {
    tries_ = tries;
    tryProfile_ = profile;
  }
  // The run's inputs, checked when a recording ends (a recording whose file the run has read
  // since is dropped); null for none.
  void setGuard(const OutputGuard* guard) { guard_ = guard; }
  // Ball contacts of the car model so far (each fired the ball-impact event).
  std::uint64_t ballContacts() const { return ballContacts_; }
  // Times the car was placed (placeCar, moved between two ticks by the plugin, or a replayed
  // tick's jump), and the tick count at the last placement and the last ball contact.
  std::uint64_t carPlacements() const { return carPlacements_; }
  std::uint64_t placedAtTick() const { return placedAtTick_; }
  std::uint64_t contactAtTick() const { return contactAtTick_; }

 private:
  Velkor::Status spendStep();
  Velkor::Status afterTick(float speed);
  // The drawables draw onto the frame's list; the first frame past its limits is said.
  const Velkor::FrameCalls& drawCalls(const Velkor::ScreenProjection& projection);
  void remember(const Vector& location);
  // Starts a new stretch of the track when the car is not where the track last saw it.
  void breakTrackOnJump(const Vector& location);
  // Hands the try log the caption of the frame just drawn, when it shows it anew.
  void noteCaption(const Velkor::FrameCalls& calls);

  Velkor::Host& host_;
  TraceWriter* trace_;
  Velkor::ScreenProjection projection_;
  std::uint64_t maxSteps_;
  CarModel model_;
  Velkor::FrameCalls frame_;
  bool keepPreviousFrame_ = false;
  bool anyFrameDrawn_ = false;      // since keepPreviousFrame
  bool previousDrawn_ = false;      // frame_ was drawn over the frame before
  bool reportedLastFrame_ = false;  // the report was given the frame before
  Velkor::CountingCanvas counter_;
  ReplayRecorder recorder_;
  std::vector<std::string> writtenFiles_;
  std::uint64_t unchangedFrames_ = 0;
  std::uint64_t emptyFrames_ = 0;
  std::uint64_t lastDigest_ = 0;       // of the last script frame, once a window's is drawn over it
  bool listHoldsScriptFrame_ = false;  // frame_ holds the last script frame
  bool saidLimited_ = false;           // a frame passed the list's limits, and the log said so
  std::uint64_t framesDigest_ = 14695981039346656037u;
  bool digestEveryFrame_ = false;
  bool carMovable_ = true;
  bool ballMovable_ = true;
  std::uint64_t ticks_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t shownFrames_ = 0;  // frames a window showed (reportShownFrame)
  std::uint64_t steps_ = 0;
  std::int64_t autoFrame_ = 0;
  std::int64_t ticksSinceFrame_ = 0;
  // The car's recent positions: a ring of fixed size, so recording allocates nothing.
  std::vector<Vector> track_;
  std::size_t trackNext_ = 0;
  std::size_t trackSize_ = 0;
  DriveRecorder* report_ = nullptr;
  TryLog* tries_ = nullptr;
  const ReportProfile* tryProfile_ = nullptr;
  std::unordered_set<std::uint64_t> captionFrames_;  // digests of frames that showed the caption
  const OutputGuard* guard_ = nullptr;
  std::uint64_t ballContacts_ = 0;
  std::uint64_t carPlacements_ = 0;
  std::uint64_t placedAtTick_ = 0;
  std::uint64_t contactAtTick_ = 0;
};

}  // namespace sim
