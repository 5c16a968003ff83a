// velkor-sim: the headless host program. Loads a plugin module, runs scripts against a
// simulated game and writes what the plugin draws as a text trace and PNG pictures.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

#include "base/PortableMathEnvironment.h"
#include "inprocess_host/module/DynamicLibrary.h"
#include "inprocess_host/support/TemporaryFileHook.h"
#include "sim/app/CommandLine.h"
#include "sim/app/ExitStatus.h"
#include "sim/app/ProgramPath.h"
#include "sim/app/Run.h"
#include "sim/files/TemporaryFiles.h"
#include "sim/validate/ValidationCommand.h"

namespace {

// Set once main has done its work: an exit before that was made by a module (exit() in its
// code), which ends the run as a failure.
bool runFinished = false;

// At any exit: the temporary files of unfinished outputs go (earlier outputs are in place
// already). An exit that a module made is never a success.
void atExit() {
  sim::removeTemporaryFiles();
  if (runFinished) return;
  std::cout.flush();
  std::cerr << "velkor-sim: the run was ended by the plugin (it called exit)\n" << std::flush;
  std::fflush(nullptr);
  std::_Exit(sim::exitStatusFor(Velkor::ErrorKind::plugin));
}

std::string defaultPlugin(const char* argv0) {
  return (sim::programPath(argv0).parent_path() / CORVANE_MODULE_FILE_NAME).string();
}

}  // namespace

int main(int argc, char** argv) {
  // --validate has options of its own; its checks run in this program, set up as a run is.
  const bool validating = sim::asksForValidation(argc, argv);
  sim::Arguments args;
  switch (validating ? sim::ParseOutcome::Run : sim::parseCommandLine(argc, argv, args)) {
    case sim::ParseOutcome::Run:
      break;
    case sim::ParseOutcome::Exit:
      return sim::kExitOk;
    case sim::ParseOutcome::Error:
      return sim::exitStatusFor(Velkor::ErrorKind::usage);
  }
  // The car model's sin, cos and atan2 give the same bits on every system only in this environment.
  if (!portableMathEnvironmentHolds()) {
    std::cerr << "velkor-sim: floating point here does not round to nearest or flushes subnormal "
                 "numbers to zero (a program linked with -ffast-math does); the car model needs "
                 "the standard environment\n";
    return sim::exitStatusFor(Velkor::ErrorKind::internal);
  }
  // A run ended by a signal, a crash or an exit a module made leaves no half-written trace,
  // recording or picture behind.
  sim::removeTemporaryFilesOnSignals();
  std::atexit(atExit);
#ifndef _WIN32
  // The Windows C runtime the cross build links has no quick_exit.
  std::at_quick_exit(atExit);
#endif
  // The settings file's temporary file too, which the host library writes.
  Velkor::setTemporaryFileHook({&sim::rememberTemporaryFile, &sim::forgetTemporaryFile});
  // What runs that were killed left behind goes now.
  Velkor::DynamicLibrary::removeStaleCopies();
  if (args.plugin.empty()) args.plugin = defaultPlugin(argv[0]);
  const Velkor::Status outcome =
      validating ? sim::validationCommand(argc, argv, sim::programPath(argv[0]).string())
                 : sim::Run(std::move(args), sim::processPlace()).execute();
  runFinished = true;
  return sim::exitStatusOf(outcome);
}
