// velkor-sim's command line: the options, their checks, --help and --version (through CLI11).
#pragma once

#include <string>
#include <vector>

#include "sim/live/LiveMode.h"

namespace sim {

struct Arguments {
  std::string plugin;
  std::string trace;  // empty: none; "-": standard output
  int width = 1280;
  int height = 720;
  bool stats = false;
  std::string settings;  // empty: the default for the kind of run
  bool noSettings = false;
  bool noHistory = false;       // keep no tries between live runs
  std::string record;           // empty: no recording
  std::string report;           // empty: no drive report
  std::string tries;            // empty: the tries are not written as CSV
  std::string expect;           // empty: no comparison; else the expected trace
  bool updateExpected = false;  // write the run's trace as the expected trace instead
  bool live = false;            // after the scripts, the live window
  // Standard input is an interactive console even when it is not a terminal.
  bool interactive = false;
  LiveOptions liveOptions;
  std::vector<std::string> scripts;
};

enum class ParseOutcome { Run, Exit, Error };

// Parses the arguments. Exit: help or version was printed on standard output; Error: a message
// was printed on standard error.
ParseOutcome parseCommandLine(int argc, char** argv, Arguments& args);

// The directives part of --help, made from the directive table.
std::string directiveHelp();

// Parses "WxH", each 16 to 8192; false otherwise.
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace sim
