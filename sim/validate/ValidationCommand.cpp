// The validator's options, parsed with CLI11.
#include "sim/validate/ValidationCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <random>
#include <string_view>

#include "sim/validate/Strictness.h"
#include "sim/validate/Validator.h"

namespace sim {

// Recognises a validator command line and carries it out. asksForValidation only scans the words,
// while validationCommand parses them into ValidationOptions and then takes one of three ways:
// list the checks, run a single check in this process, or run the whole validation. The single
// check is the way taken by the processes that runValidation starts.
bool asksForValidation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // "--validate-check" alone does not match, but the command line of a check's process also
    // holds "--validate" and does.
    if (word == "--validate" || word.starts_with("--validate=") || word == "--list-checks") {
      return true;
    }
  }
  return false;
}

Velkor::Status validationCommand(int argc, char** argv, const std::string& program) {
  CLI::App app{
      "Validates a plugin module: runs a battery of checks on it, each in a process of its own "
      "with a time limit, and prints one line per check (PASS, FAIL with a command that "
      "replays it, or SKIP with its reason) and a summary. The exit status is 0 only when no "
      "check failed.",
      "velkor-sim --validate"};
  ValidationOptions options;
  std::string check;
  bool list = false;
  bool seedGiven = false;
  app.add_option("--validate", options.module, "the plugin module to validate")
      ->check(CLI::ExistingFile);
  app.add_option("--strictness", options.strictness,
                 "1 to 10 (default 5): higher levels run more iterations, hostile values and "
                 "tighter budgets")
      ->check(CLI::Range(kMinStrictness, kMaxStrictness));
  // A callback rather than a plain option, so that a given seed of 0 can be told from no seed at
  // all.
  app.add_option_function<std::uint64_t>(
      "--seed",
      [&](std::uint64_t seed) {
        options.seed = seed;
        seedGiven = true;
      },
      "the seed of the run's random choices (printed on every run; the same seed repeats it)");
  // The names may come as one word, "a,b", which the delimiter splits in two.
  app.add_option("--checks", options.checks, "the checks to run, by name (default: all)")
      ->delimiter(',');
  app.add_flag("--list-checks", list, "name every check, with what it proves");
  app.add_option("--junit", options.junit, "also write the results as JUnit XML to FILE");
  app.add_option("--json", options.json, "also write the results as JSON to FILE");
  app.add_option("--scenario", options.scenario,
                 "a velkor-sim script to drive with instead of the built-in drive")
      ->check(CLI::ExistingFile);
  app.add_option("--skip-file", options.skipFile,
                 "the project's skipped checks, one \"NAME: REASON\" a line")
      ->check(CLI::ExistingFile);
  app.add_option("--time-limit", options.timeLimit,
                 "seconds each check may take (default: the level's)")
      ->check(CLI::PositiveNumber);
  // One check, in this process: how the validator starts each check's process.
  app.add_option("--validate-check", check)->group("");
  // The empty group keeps this internal option out of the help text.
  app.add_option("--scratch", options.scratch)->group("");
  // "--validate --help" asks for this help, not for a module named --help.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h") {
      std::cout << app.help();
      return {};
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // exit prints the message and returns 0 for the outcomes CLI11 does not count as errors, such
    // as a request for help.
    if (app.exit(error) == 0) return {};
    return Velkor::fail(Velkor::ErrorKind::usage, error.what());
  }
  // Comes before the test for a module, since listing the checks needs none.
  if (list) {
    listChecks(std::cout);
    return {};
  }
  if (options.module.empty()) {
    std::cerr << "velkor-sim: --validate needs the module to validate\n";
    return Velkor::fail(Velkor::ErrorKind::usage, "--validate needs the module to validate");
  }
  // Comes before a seed is drawn, because checkArguments puts the parent's seed on the child's
  // command line; drawing a new one here would make the replay command untrue.
  if (!check.empty()) return runCheckProcess(options, check);
  // The mask keeps 31 bits, so a drawn seed lies between 0 and 2147483647. It is printed in the
  // run's first line and passed on to each check's process.
  if (!seedGiven) options.seed = std::random_device{}() & 0x7fffffffu;
  options.program = program;
  return runValidation(options, std::cout, std::cerr);
}

}  // namespace sim
