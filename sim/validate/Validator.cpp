// Running the checks, each in a process of its own, and reporting them.
#include "sim/validate/Validator.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

#include "inprocess_host/module/DynamicLibrary.h"
#include "inprocess_host/support/NearName.h"
#include "sim/files/OutputGuard.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/ChildProcess.h"
#include "sim/validate/JsonReport.h"
#include "sim/validate/JunitReport.h"
#include "sim/validate/SkipFile.h"
#include "sim/validate/ValidationResult.h"

namespace sim {
namespace {

// One word of a command line as a shell takes it back.
std::string shellWord(const std::string& word) {
  // An empty word must be quoted too, or it would vanish from the command line.
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./=:+,@%") == std::string::npos) {
    return word;
  }
  // Within single quotes a shell takes everything but the quote itself literally, so each quote
  // closes the string, adds an escaped one and opens it again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Shared by the child's command line and the replay command, so that both name the same module,
// strictness, seed and scenario. The time limit is not among them, since the parent enforces it
// through runChild.
std::vector<std::string> checkArguments(const ValidationOptions& options) {
  std::vector<std::string> words = {"--validate",   options.module,
                                    "--strictness", std::to_string(options.strictness),
                                    "--seed",       std::to_string(options.seed)};
  if (!options.scenario.empty()) {
    words.emplace_back("--scenario");
    words.push_back(options.scenario);
  }
  return words;
}

// Ends in --checks rather than --validate-check, so a replay goes through runValidation again and
// gets its own process and time limit.
std::string replayCommand(const ValidationOptions& options, std::string_view check) {
  std::string command = shellWord(options.program);
  for (const std::string& word : checkArguments(options)) command += " " + shellWord(word);
  return command + " --checks " + std::string(check);
}

// The last line of the output that starts with prefix, without it; empty when none does.
std::string lastLine(const std::string& output, std::string_view prefix) {
  std::string found;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    // Output cut off in the middle of a line, as by a crash, still has its last piece looked at.
    if (end == std::string::npos) end = output.size();
    const std::string_view line(output.data() + at, end - at);
    // Each match replaces the one before. For the steps this leaves the last one announced, which
    // is where the process was when it ended.
    if (line.starts_with(prefix)) found = std::string(line.substr(prefix.size()));
    at = end + 1;
  }
  return found;
}

// What the check's process said, or what became of it.
CheckResult judge(const CheckSpec& check, const ChildOutcome& child, double limit) {
  CheckResult result;
  result.name = check.name;
  const std::string answer = lastLine(child.output, kResultPrefix);
  const std::string step = lastLine(child.output, kStepPrefix);
  const std::string during = step.empty() ? "" : " during: " + step;
  // All three must hold. A process that answered PASS and then crashed or ended with another exit
  // status falls through to the failures below.
  if (child.ending == ChildOutcome::Ending::Exited && answer.starts_with("PASS ") &&
      child.code == 0) {
    result.detail = answer.substr(5);
    return result;
  }
  result.verdict = CheckResult::Verdict::Fail;
  char seconds[32];
  // With %g a limit of 60 reads "60" and one of 2.5 reads "2.5", without trailing zeros.
  std::snprintf(seconds, sizeof seconds, "%g", limit);
  switch (child.ending) {
    case ChildOutcome::Ending::Exited:
      if (answer.starts_with("FAIL ")) {
        result.detail = answer.substr(5);
      } else {
        // Reached when the process ended without a FAIL answer: either it gave none, or it said
        // PASS but its exit status was not 0.
        result.detail = "the module ended the process (exit status " + std::to_string(child.code) +
                        ")" + during;
      }
      break;
    case ChildOutcome::Ending::Signalled:
      result.detail = "the module crashed (" + endingName(child.code) + ")" + during;
      break;
    case ChildOutcome::Ending::TimedOut:
      result.detail = std::string("the module hung: no answer within ") + seconds + " s" + during;
      break;
    case ChildOutcome::Ending::NotStarted:
      result.detail = "the check could not run: " + child.output;
      break;
  }
  return result;
}

const char* verdictWord(CheckResult::Verdict verdict) {
  switch (verdict) {
    case CheckResult::Verdict::Pass:
      return "PASS";
    case CheckResult::Verdict::Fail:
      return "FAIL";
    case CheckResult::Verdict::Skip:
      return "SKIP";
  }
  // Reached only by a value outside the enum, which then reads as a failure.
  return "FAIL";
}

// The seed alone would clash between two runs that repeat it, so the name also carries up to six
// digits of the clock and the attempt. create_directory gives false both for a folder that exists
// and for an error, and either leads to the next attempt; after 100 the empty path tells the
// caller to give up.
std::filesystem::path makeScratch(std::uint64_t seed) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path folder =
        base /
        ("velkor-validate-" + std::to_string(seed) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000) +
         "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(folder, error)) return folder;
  }
  return {};
}

}  // namespace

void listChecks(std::ostream& out) {
  for (const CheckSpec& check : checkTable()) {
    // Pads the name to 14 columns: a name of 7 letters gets 7 blanks, and one of 14 or more gets a
    // single blank so that it never touches the text.
    out << check.name << std::string(check.name.size() < 14 ? 14 - check.name.size() : 1, ' ')
        << check.proves << "\n";
  }
}

// Settles what can be refused first, namely the names, the skip file, the report paths and the
// scratch folder, so that a mistake there costs no check. The checks then run one after another,
// each result being printed as it comes and kept in the summary, from which the report files are
// written at the end.
Velkor::Status runValidation(const ValidationOptions& given, std::ostream& out,
                             std::ostream& errors) {
  ValidationOptions options = given;
  std::vector<std::string> names;
  for (const CheckSpec& check : checkTable()) names.emplace_back(check.name);
  // These point to the table's rows, which must stay in place for the whole run.
  std::vector<const CheckSpec*> chosen;
  if (options.checks.empty()) {
    for (const CheckSpec& check : checkTable()) chosen.push_back(&check);
  }
  // Checks run in the order given, and a name given twice runs twice.
  for (const std::string& name : options.checks) {
    const CheckSpec* check = findCheck(name);
    if (check == nullptr) {
      const std::string message = "velkor-sim: --checks: no check is named \"" + name + "\"" +
                                  Velkor::didYouMean(name, names) + " (--list-checks names them)";
      errors << message << "\n";
      return Velkor::fail(Velkor::ErrorKind::usage, message);
    }
    chosen.push_back(check);
  }
  std::map<std::string, std::string> skipped;
  if (!options.skipFile.empty()) {
    auto read = readSkipFile(options.skipFile);
    if (!read) {
      errors << "velkor-sim: " << read.message() << "\n";
      return read.status();
    }
    skipped = std::move(*read);
  }
  // The CI files never replace the module, the scenario, the skip file or each other.
  OutputGuard guard;
  // The inputs are made known to the guard before an output is claimed, so that a report path can
  // be held against them.
  guard.addInput(options.module, "module");
  if (!options.scenario.empty()) guard.addInput(options.scenario, "scenario");
  if (!options.skipFile.empty()) guard.addInput(options.skipFile, "skip file");
  for (const auto& [file, what] :
       {std::pair{options.junit, "JUnit file"}, std::pair{options.json, "JSON file"}}) {
    if (file.empty()) continue;
    if (Velkor::Status clash = guard.claimOutput(file, what); !clash) {
      const std::string message = "velkor-sim: refusing to write the " + std::string(what) +
                                  " onto " + file + ": " + clash.message();
      errors << message << "\n";
      return Velkor::fail(Velkor::ErrorKind::usage, message);
    }
  }
  // Made after the other refusals, because the returns above have no clean-up and would leave the
  // folder behind.
  const std::filesystem::path scratch = makeScratch(options.seed);
  if (scratch.empty()) {
    const std::string message =
        "velkor-sim: --validate: cannot make a scratch folder in the temporary folder";
    errors << message << "\n";
    return Velkor::fail(Velkor::ErrorKind::output, message);
  }
  options.scratch = scratch.string();
  const StrictnessLevel& level = strictnessLevel(options.strictness);
  // A time limit of 0 stands for the level's own, which is 90 seconds at strictness 5.
  const double limit = options.timeLimit > 0.0 ? options.timeLimit : level.timeLimitSeconds;

  out << "velkor-sim --validate " << options.module << ": strictness " << options.strictness
      << ", seed " << options.seed << ", " << chosen.size() << " check"
      << (chosen.size() == 1 ? "" : "s");
  if (!options.scenario.empty()) out << ", drive " << options.scenario;
  out << "\n";
  if (!options.skipFile.empty()) {
    out << "skipped by " << options.skipFile << ": "
        << (skipped.empty() ? std::string("none") : std::to_string(skipped.size()) + " check(s)")
        << "\n";
  }
  // Flushed so that the heading is seen before a check that may take up to its whole limit.
  out << std::flush;

  ValidationSummary summary{options.module, options.strictness, options.seed, {}};
  int failed = 0;
  int passed = 0;
  for (const CheckSpec* check : chosen) {
    CheckResult result;
    // A skipped check starts no process, but it still gets a result, so it appears in the output
    // and the reports.
    if (auto skip = skipped.find(std::string(check->name)); skip != skipped.end()) {
      result.name = check->name;
      result.verdict = CheckResult::Verdict::Skip;
      result.detail = skip->second + " (" + options.skipFile + ")";
    } else {
      std::vector<std::string> arguments = {options.program};
      for (const std::string& word : checkArguments(options)) arguments.push_back(word);
      // --validate-check is what sends the child to runCheckProcess; without it the child would
      // start a whole validation of its own.
      arguments.insert(arguments.end(), {"--validate-check", std::string(check->name), "--scratch",
                                         options.scratch});
      const auto began = std::chrono::steady_clock::now();
      const ChildOutcome child = runChild(arguments, limit);
      result = judge(*check, child, limit);
      // Counts from before the process was started until it was judged, so starting it is part of
      // the figure.
      result.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      if (result.verdict == CheckResult::Verdict::Fail)
        result.replay = replayCommand(options, check->name);
    }
    if (result.verdict == CheckResult::Verdict::Fail) ++failed;
    if (result.verdict == CheckResult::Verdict::Pass) ++passed;
    out << verdictWord(result.verdict) << " " << result.name
        << std::string(result.name.size() < 14 ? 14 - result.name.size() : 1, ' ') << result.detail
        << "\n";
    if (!result.replay.empty()) out << "     replay: " << result.replay << "\n";
    out << std::flush;
    // Moved away last, since the lines above still read the result.
    summary.results.push_back(std::move(result));
  }
  // A folder that cannot be removed does not change the outcome of the run.
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  // The private copies of the module that a crashed or killed check left behind.
  Velkor::DynamicLibrary::removeStaleCopies();

  // Skips are what is left over: of 12 chosen checks with 9 passed and 1 failed, 2 were skipped.
  const int skippedCount = static_cast<int>(chosen.size()) - passed - failed;
  out << (failed == 0 ? "validation passed: " : "validation FAILED: ") << passed << " passed, "
      << failed << " failed, " << skippedCount << " skipped (strictness " << options.strictness
      << ", seed " << options.seed << ")\n";
  Velkor::Status status;
  if (failed > 0) {
    status = Velkor::fail(Velkor::ErrorKind::plugin, std::to_string(failed) + " check(s) failed");
  }
  if (!options.junit.empty()) {
    if (Velkor::Status wrote = writeJunit(options.junit, summary); !wrote) {
      errors << "velkor-sim: --junit: " << wrote.message() << "\n";
      // Only a status that is still good is replaced, so failed checks keep their error kind and
      // the first report error outranks the second. Both reports are attempted and each error is
      // printed regardless.
      if (status) status = wrote;
    }
  }
  if (!options.json.empty()) {
    if (Velkor::Status wrote = writeJson(options.json, summary); !wrote) {
      errors << "velkor-sim: --json: " << wrote.message() << "\n";
      if (status) status = wrote;
    }
  }
  return status;
}

// Gives success even for a failed check, because the verdict travels in the printed answer, where
// judge looks for it. Only an unknown name is an error here.
Velkor::Status runCheckProcess(const ValidationOptions& options, const std::string& name) {
  const CheckSpec* check = findCheck(name);
  if (check == nullptr) {
    std::cerr << "velkor-sim: --validate-check: no check is named " << name << "\n";
    return Velkor::fail(Velkor::ErrorKind::usage, "no check is named " + name);
  }
  const CheckContext context{options, strictnessLevel(options.strictness)};
  const CheckOutcome outcome = check->run(context);
  std::string detail = outcome.detail;
  // lastLine hands judge a single line, so a line break left in the detail would cut off the rest
  // of it.
  for (char& c : detail) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // Sends out what was printed through C stdio before the answer is written.
  std::fflush(stdout);
  // The leading line break ends a line the module may have left unfinished; lastLine finds the
  // prefix only at the start of a line.
  std::cout << "\n"
            << kResultPrefix << (outcome.passed ? "PASS " : "FAIL ") << detail << "\n"
            << std::flush;
  return {};
}

}  // namespace sim
