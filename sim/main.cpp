// velkor-sim: the headless host program. Loads a plugin module, runs scripts against a
// simulated game and writes what the plugin draws as a text trace and PNG pictures.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "inprocess_host/LoadedModule.h"
#include "inprocess_host/ModuleError.h"
#include "sim/InputFile.h"
#include "sim/OutputFile.h"
#include "sim/OutputGuard.h"
#include "sim/PngCanvas.h"
#include "sim/Simulator.h"
#include "sim/live/LiveMode.h"

namespace {

constexpr const char* kUsage = R"(usage: velkor-sim [OPTIONS] [SCRIPT ...]

Loads the plugin module, runs each SCRIPT line by line ("-" or no SCRIPT: standard input; on a
terminal with a prompt, going on after errors) and unloads the plugin at the end. Lines whose
first word starts with sim_ are simulator directives; every other line goes to the host console
as if typed. Blank lines and lines starting with # are skipped.

options:
  --plugin PATH     module to load (default: Corvane.so beside this program)
  --trace FILE|-    write the trace to FILE, or to standard output with -
  --no-trace        no trace (the default): frames are only counted, log lines go to
                    standard error; the fastest way to run long scenarios
  --png-size WxH    size of sim_png pictures and of the canvas projection (default 1280x720)
  --stats           at the end, write ticks, frames, canvas calls and ticks/s to standard error
                    (and, live, the frame-time percentiles)
  --live            after the scripts, drive the car in a window (see the README)
  --picture-dir DIR where F12 saves pictures in live mode (default: the working folder)
  --quit-after S    end live mode after S seconds
  --help            this text

directives:
  sim_server on|off                   a game event is present (default) or absent
  sim_car X Y Z [YAW [PITCH ROLL]]    put the car there, standing still
  sim_ball X Y Z [VX VY VZ]           put the ball there, with that velocity
  sim_drive N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]
                                      N ticks of the car model with that input held
  sim_tick [x=F] [y=F] [z=F] [pitch=I] [yaw=I] [roll=I] [throttle=F] [steer=F]
           [boost=0|1] [powerslide=0|1]
                                      one tick with that car state and input, no physics
  sim_replay FILE                     each row of a CSV (header: sim_tick keys) is a sim_tick;
                                      a relative FILE is taken beside the script
  sim_event NAME                      fire countdown, newround, touch, destroyed or a full name
  sim_frame [N]                       draw N frames (default 1)
  sim_boost F                         set the car's boost tank (0 to 1; it starts full)
  sim_autoframe K                     from now on draw a frame after every K-th tick (0: off)
  sim_print                           write the car and the ball to the trace
  sim_png FILE                        draw one frame as a picture and write it as PNG

exit status: 0 success, 1 the plugin or the trace failed, 2 a script error (FILE:LINE: message)
or bad options.
)";

struct Arguments {
  std::string plugin;
  std::string trace;  // empty: none
  int width = 1280;
  int height = 720;
  bool stats = false;
  bool live = false;
  sim::LiveOptions liveOptions;
  std::vector<std::string> scripts;
};

bool parseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%5dx%5d%c", &w, &h, &extra) != 2) return false;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

// Returns false (with a message written) on bad arguments; sets help when --help was given.
bool parseArguments(int argc, char** argv, Arguments& args, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::cerr << "velkor-sim: " << arg << " needs a value\n";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--plugin") {
      if (!value(args.plugin)) return false;
      if (args.plugin.empty()) {
        std::cerr << "velkor-sim: --plugin needs the path of a module file\n";
        return false;
      }
    } else if (arg == "--trace") {
      if (!value(args.trace)) return false;
      if (args.trace.empty()) {
        std::cerr << "velkor-sim: --trace needs a file name or -\n";
        return false;
      }
    } else if (arg == "--no-trace") {
      args.trace.clear();
    } else if (arg == "--png-size") {
      std::string size;
      if (!value(size)) return false;
      if (!parseSize(size, args.width, args.height)) {
        std::cerr << "velkor-sim: --png-size wants WxH, each 16 to 8192, not " << size << "\n";
        return false;
      }
    } else if (arg == "--stats") {
      args.stats = args.liveOptions.stats = true;
    } else if (arg == "--live") {
      args.live = true;
    } else if (arg == "--picture-dir") {
      if (!value(args.liveOptions.pictureDir)) return false;
    } else if (arg == "--quit-after") {
      std::string seconds;
      if (!value(seconds)) return false;
      char* end = nullptr;
      args.liveOptions.quitAfterSeconds = std::strtod(seconds.c_str(), &end);
      if (seconds.empty() || *end != '\0' || !(args.liveOptions.quitAfterSeconds > 0.0) ||
          args.liveOptions.quitAfterSeconds > 1.0e6) {
        std::cerr << "velkor-sim: --quit-after wants seconds, more than 0, not " << seconds << "\n";
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "velkor-sim: unknown option " << arg << "\n";
      return false;
    } else {
      args.scripts.push_back(arg);
    }
  }
  return true;
}

std::string defaultPlugin(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return (self.parent_path() / "Corvane.so").string();
}

// Reads standard input line by line with a prompt, reporting errors and going on; a read
// error or a failed plugin ends it.
bool runInteractive(sim::Simulator& simulator, sim::TraceWriter* trace) {
  std::unique_ptr<sim::FileSource> input = sim::FileSource::standardInput();
  sim::LineReader lines(*input);
  std::string_view line;
  bool ok = true;
  if (trace != nullptr) trace->flush();  // what loading the plugin logged
  while (true) {
    std::cerr << "velkor-sim> " << std::flush;
    if (!lines.next(line)) break;
    if (auto error = simulator.runLine(line, "<stdin>", lines.line())) {
      std::cerr << error->text() << "\n";
      if (error->pluginFailed) {
        ok = false;
        break;
      }
    }
    if (trace != nullptr) trace->flush();
  }
  std::cerr << "\n";
  if (!lines.error().empty()) {
    std::cerr << "<stdin>: " << lines.error() << "\n";
    ok = false;
  }
  return ok;
}

// Runs one script; returns 0, or the exit status after reporting its error.
int runScript(sim::Simulator& simulator, sim::TraceWriter* trace, const std::string& script) {
  std::unique_ptr<sim::FileSource> source;
  std::string name = script;
  if (script == "-") {
    if (isatty(STDIN_FILENO)) return runInteractive(simulator, trace) ? 0 : 1;
    source = sim::FileSource::standardInput();
    name = "<stdin>";
  } else {
    std::string error;
    source = sim::FileSource::open(script, error);
    if (!source) {
      std::cerr << script << ": cannot read script: " << error << "\n";
      return 2;
    }
  }
  sim::LineReader lines(*source);
  if (auto error = simulator.runLines(lines, name)) {
    if (trace != nullptr) trace->flush();
    std::cerr << error->text() << "\n";
    return error->pluginFailed ? 1 : 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  bool help = false;
  if (!parseArguments(argc, argv, args, help)) {
    std::cerr << "velkor-sim: see velkor-sim --help\n";
    return 2;
  }
  if (help) {
    std::cout << kUsage;
    return 0;
  }
  if (args.plugin.empty()) args.plugin = defaultPlugin(argv[0]);
  if (args.scripts.empty() && !args.live) args.scripts.push_back("-");
  if (args.live) {
    if (const std::string problem = sim::liveModeProblem(); !problem.empty()) {
      std::cerr << "velkor-sim: --live: " << problem << "\n";
      return 1;
    }
  }

  // No file the run reads is ever opened for writing.
  sim::OutputGuard guard;
  for (const std::string& script : args.scripts) {
    if (script != "-") guard.addInput(script, "script");
  }
  guard.addInput(args.plugin, "module");
  std::FILE* traceFile = nullptr;
  std::unique_ptr<sim::OutputFile> traceOutput;
  if (args.trace == "-") {
    // Standard output may be redirected onto an input ("--trace - s.vsim >>s.vsim").
    if (std::string clash = guard.checkOutput("/dev/stdout"); !clash.empty()) {
      std::cerr << "velkor-sim: refusing to write the trace to standard output: " << clash << "\n";
      return 2;
    }
    traceFile = stdout;
  } else if (!args.trace.empty()) {
    if (std::string clash = guard.checkOutput(args.trace); !clash.empty()) {
      std::cerr << "velkor-sim: refusing to write the trace onto " << args.trace << ": " << clash
                << "\n";
      return 2;
    }
    guard.addOutput(args.trace, "trace");
    std::string error;
    traceOutput = sim::OutputFile::create(args.trace, error);
    if (!traceOutput) {
      std::cerr << "velkor-sim: cannot write trace " << args.trace << ": " << error << "\n";
      return 1;
    }
    traceFile = traceOutput->stream();
  }

  int status = 0;
  {
    std::unique_ptr<sim::TraceWriter> trace;
    if (traceFile != nullptr) trace = std::make_unique<sim::TraceWriter>(traceFile);
    Velkor::Host host;
    sim::Options options;
    options.projection = Velkor::ScreenProjection::forSize(args.width, args.height);
    options.guard = &guard;
    sim::Simulator simulator(host, trace.get(), options);

    std::unique_ptr<Velkor::LoadedModule> module;
    try {
      module = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(args.plugin));
    } catch (const Velkor::ModuleError& error) {
      std::cerr << "velkor-sim: " << error.what() << "\n";
      status = 1;
    }
    if (module) {
      const auto started = std::chrono::steady_clock::now();
      for (const std::string& script : args.scripts) {
        status = runScript(simulator, trace.get(), script);
        if (status != 0) break;
      }
      if (status == 0 && args.live) status = sim::runLive(simulator, args.liveOptions);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      if (!module->unload() && status == 0) status = 1;  // it threw while unloading
      if (args.stats) {
        const double seconds = took.count();
        std::cerr << "velkor-sim: " << simulator.ticks() << " ticks, " << simulator.frames()
                  << " frames, " << simulator.counted().total() << " counted canvas calls in "
                  << seconds << " s";
        if (seconds > 0.0) {
          std::cerr << " (" << static_cast<double>(simulator.ticks()) / seconds << " ticks/s)";
        }
        std::cerr << "\n";
      }
    }
    if (trace && !trace->flush()) {
      std::cerr << "velkor-sim: writing the trace " << args.trace << " failed\n";
      if (status == 0) status = 1;
      if (traceOutput) traceOutput->discard();  // an earlier trace there is kept
    }
  }
  if (traceOutput && traceOutput->stream() != nullptr) {
    // The run may have taken the trace's file as an input since it started (a replay).
    if (std::string clash = guard.findInput(args.trace); !clash.empty()) {
      std::cerr << "velkor-sim: the trace is not written onto " << args.trace << ": " << clash
                << "\n";
      traceOutput->discard();
      if (status == 0) status = 2;
    } else if (std::string error; !traceOutput->commit(error)) {
      std::cerr << "velkor-sim: writing the trace " << args.trace << " failed: " << error << "\n";
      if (status == 0) status = 1;
    }
  }
  sim::releasePictureCaches();
  return status;
}
