// The script runner of velkor-sim: runs script lines against a host (directives drive the
// simulated game, every other line goes to the host console), keeps the car model going,
// draws frames and writes the trace. Errors come back as values, never as an exit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/canvas/RecordingCanvas.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/support/Result.h"
#include "sim/files/InputFile.h"
#include "sim/files/OutputGuard.h"
#include "sim/game/CarModel.h"
#include "sim/report/DriveRecorder.h"
#include "sim/script/Directives.h"
#include "sim/script/ReplayRecorder.h"
#include "sim/trace/Trace.h"

namespace sim {

struct Options {
  // The projection of every canvas (trace, counter and picture): the picture's size.
  Velkor::ScreenProjection projection;
  // False refuses sim_replay and sim_png with an error (for untrusted scripts).
  bool allowFiles = true;
  // Most ticks plus frames one simulator runs; 0 for no limit.
  std::uint64_t maxSteps = 0;
  // When given, replays are checked against it and remembered as inputs, and pictures are
  // refused onto any file the run reads or writes.
  OutputGuard* guard = nullptr;
  // Show the progress of long replays on standard error (only when it is a terminal).
  bool showProgress = false;
};

// A canvas sink that writes each call to the trace as it is drawn, so a frame of any size
// takes no memory of its own.
class TraceCanvas final : public Velkor::RecordingCanvas {
 public:
  explicit TraceCanvas(TraceWriter& trace) : trace_(trace) {}

 private:
  void record(std::string line) override { trace_.line(line); }
  TraceWriter& trace_;
};

class Simulator {
 public:
  // Log lines of the host go to the trace as "log <text>", or to standard error when there is
  // no trace. The trace, if any, must outlive the simulator.
  Simulator(Velkor::Host& host, TraceWriter* trace, Options options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Runs script text line by line and stops at the first error. file names the script in
  // error messages; relative sim_replay files are looked up beside it ("-" for standard input
  // means the current directory). An error says where it happened: "FILE:LINE: message", or
  // "FILE: message" for what belongs to no line (a read error); an error in a replayed CSV
  // names the CSV and its line.
  Velkor::Status runScript(std::string_view text, std::string_view file);
  // The same for a script read line by line; a read error or a bad line (InputFile.h) is an
  // error like any other. A "quit" or "exit" line ends it as the end of the input does.
  Velkor::Status runLines(LineReader& lines, std::string_view file);
  // Runs one line: blank lines and "#" comments are skipped, directives run, anything else
  // goes to the host console, and a line the console refuses (an unknown command or variable,
  // a line it cannot read) is an error. After a call into the plugin threw, the error says
  // so and pluginFailed() is true.
  Velkor::Status runLine(std::string_view line, std::string_view file, std::int64_t lineNumber);
  // A call into the plugin threw: the run stopped for that, not for the script.
  bool pluginFailed() const { return host_.anyFailed(); }

  // Runs one line typed at a prompt (the interactive console, the live window's console) as
  // runLine does, and answers in one short line: what a directive changed (for sim_print the
  // car's and the ball's values, labelled), the new value of a variable set, a directive's
  // meaning for "help NAME"; empty when there is nothing to say. A refused line is one error,
  // with the known name nearest to a mistyped one, and is not logged as well. After a call into
  // the plugin threw, the error says so (host().anyFailed()).
  Velkor::Result<std::string> runTypedLine(std::string_view line);
  // Console names and directives that start with prefix, sorted (for Tab completion).
  std::vector<std::string> completions(std::string_view prefix);

  // The steps directives are made of, for programs that drive the simulator directly. Each
  // fails only when the step budget is spent.
  Velkor::Status drive(const DriveInput& input);  // one tick of the car model
  Velkor::Status tick(const TickFields& fields);  // one tick with given state, no physics
  Velkor::Status frame();                         // one frame on the trace or the counter

  // Starts writing every following tick to path as a replay CSV (sim_record, --record),
  // ending any recording under way. With a guard, a path that is any file the run reads or
  // writes is refused. stopRecording ends it, failing when any write failed; only a recording
  // written whole counts as written.
  Velkor::Status startRecording(const std::string& path);
  Velkor::Status stopRecording();
  // The tick-level entry point of recording, for programs that drive ticks themselves.
  ReplayRecorder& recorder() { return recorder_; }

  std::uint64_t ticks() const { return ticks_; }
  std::uint64_t frames() const { return frames_; }
  // Frames equal to the frame before them (one short trace line each).
  std::uint64_t unchangedFrames() const { return unchangedFrames_; }
  // Frames without a line, box or text on them.
  std::uint64_t emptyFrames() const { return emptyFrames_; }
  // Files written whole by directives (pictures, recordings), in order, each once.
  const std::vector<std::string>& writtenFiles() const { return writtenFiles_; }
  // Canvas calls of frames drawn without a trace.
  const Velkor::CountingCanvas& counted() const { return counter_; }
  Velkor::Host& host() { return host_; }
  // The car's recent positions, oldest first, one for each tick it moved (what pictures draw as
  // its track). Where the car was placed (by sim_car, the plugin or anything else that moves it
  // between ticks) the track breaks: a point that is not finite stands between the two
  // stretches, so that no line joins a jump.
  std::vector<Vector> recentTrack() const;
  // Also feeds every tick, game event and frame to a drive report; null for none. The report
  // must outlive the simulator or be taken off first.
  void setReport(DriveRecorder* report) { report_ = report; }
  // Ball contacts of the car model so far (each fired the ball-impact event).
  std::uint64_t ballContacts() const { return ballContacts_; }
  // Times the car was placed (sim_car, or moved between two ticks), and the tick count at the
  // last placement and the last ball contact.
  std::uint64_t carPlacements() const { return carPlacements_; }
  std::uint64_t placedAtTick() const { return placedAtTick_; }
  std::uint64_t contactAtTick() const { return contactAtTick_; }
  // The saved console variables that lines typed at a prompt (runTypedLine) changed, directly
  // or through a command: what a person set, as against what scripts set.
  const std::set<std::string>& typedSettings() const { return typedSettings_; }
  // Also hands every log line to the listener (a window that shows them); null for none.
  void setLogListener(std::function<void(std::string_view)> listener) {
    logListener_ = std::move(listener);
  }

 private:
  Velkor::Status runCheckedLine(std::string_view line, std::string_view file,
                                std::int64_t lineNumber);
  // at is where the directive stands ("FILE:LINE: "), put before its errors.
  Velkor::Status runDirective(const Directive& d, std::string_view scriptFile,
                              const std::string& at);
  Velkor::Result<std::string> typedLine(std::string_view line);
  // The one-line answer to a directive that took that many ticks and frames.
  std::string describe(const Directive& d, std::uint64_t ticks, std::uint64_t frames);
  // "help NAME" of a directive: its usage and meaning; nothing for any other line.
  static std::optional<std::string> directiveHelp(std::string_view line);
  bool logDirectiveHelp(std::string_view line);
  void logDirectiveList();
  Velkor::Status replay(const std::string& path, std::string_view scriptFile,
                        const std::string& at);
  Velkor::Status writePng(const std::string& path, std::string_view scriptFile);
  void noteWritten(const std::string& path);
  void noteMovable();
  Velkor::Status spendStep();
  Velkor::Status afterTick();
  // Draws a frame on the sink; returns true when it equals the frame before.
  bool drawOn(Velkor::CanvasSink& sink);
  void traceFrame(bool unchanged);
  void log(std::string_view line);
  void remember(const Vector& location);
  // Starts a new stretch of the track when the car is not where the track last saw it.
  void breakTrackOnJump(const Vector& location);
  std::map<std::string, std::string> savedValues() const;

  Velkor::Host& host_;
  TraceWriter* trace_;
  std::function<void(std::string_view)> logListener_;
  DriveRecorder* report_ = nullptr;
  Options options_;
  CarModel model_;
  Velkor::CountingCanvas counter_;
  ReplayRecorder recorder_;
  std::vector<std::string> writtenFiles_;
  std::uint64_t unchangedFrames_ = 0;
  std::uint64_t emptyFrames_ = 0;
  std::uint64_t lastDigest_ = 0;
  bool carMovable_ = true;
  bool ballMovable_ = true;
  std::uint64_t ticks_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t steps_ = 0;
  std::int64_t autoFrame_ = 0;
  std::int64_t ticksSinceFrame_ = 0;
  // The car's recent positions: a ring of fixed size, so recording allocates nothing.
  std::vector<Vector> track_;
  std::size_t trackNext_ = 0;
  std::size_t trackSize_ = 0;
  std::uint64_t ballContacts_ = 0;
  std::uint64_t carPlacements_ = 0;
  std::uint64_t placedAtTick_ = 0;
  std::uint64_t contactAtTick_ = 0;
  std::set<std::string> typedSettings_;
};

}  // namespace sim
