// The validator against plugins with one fault each (fixtures/faulty_module.cpp): each run
// fails exactly the check meant for that fault and passes the others, and the replay command
// it prints fails that check again on its own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Process.h"

namespace {

struct Faulty {
  const char* fault;
  const char* module;
  const char* check;
  const char* says;  // a phrase of the FAIL line
};

const Faulty kFaulty[] = {
    {"keeps a hook after unload", FAULTY_KEEPS_HOOK_PATH, "lifecycle",
     "through a wrapper of an earlier load"},
    {"draws differently on the second run", FAULTY_DRAWS_DIFFERENTLY_PATH, "determinism",
     "drew differently"},
    {"crashes on NaN", FAULTY_CRASHES_ON_NAN_PATH, "hostile-state", "crashed (SIGABRT)"},
    {"calls the host from a thread", FAULTY_CALLS_FROM_THREAD_PATH, "threads",
     "CVarManagerWrapper::log"},
    {"leaks per reload", FAULTY_LEAKS_PER_RELOAD_PATH, "reload-leaks", "bytes per reload"},
    {"hangs in a command", FAULTY_HANGS_IN_COMMAND_PATH, "console", "hung"},
};

void PrintTo(const Faulty& faulty, std::ostream* out) {
  *out << faulty.fault;
}

// A short limit keeps the hanging module's test short; every other check takes a fraction of
// a second at this strictness.
const std::string kOptions = " --strictness 2 --seed 37 --time-limit 15";

std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : test::lines(text)) {
    if (line.starts_with(prefix)) found.push_back(line);
  }
  return found;
}

class ValidateFaulty : public testing::TestWithParam<Faulty> {};

TEST_P(ValidateFaulty, FailsExactlyTheMeantCheckWithAReplayThatReproducesIt) {
  const Faulty& faulty = GetParam();
  test::ScratchFolder scratch("validate_faulty");
  const auto output = scratch.path() / "out.txt";
  // The leaking module is meant to leak: the sanitizer's leak report would end every check.
  const std::string run = test::withEnvironment(
      "ASAN_OPTIONS", "detect_leaks=0",
      std::string(VELKOR_SIM_PATH) + " --validate " + faulty.module + kOptions);
  ASSERT_EQ(test::runCommand(run + " >" + output.string() + " 2>&1"), 1) << faulty.fault;
  const std::string text = test::readOutput(output);
  const std::vector<std::string> failed = linesStarting(text, "FAIL ");
  ASSERT_EQ(failed.size(), 1u) << faulty.fault << ":\n" << text;
  EXPECT_TRUE(failed[0].starts_with(std::string("FAIL ") + faulty.check + " ")) << text;
  EXPECT_NE(failed[0].find(faulty.says), std::string::npos) << failed[0];
  EXPECT_EQ(linesStarting(text, "PASS ").size(), 8u) << text;

  const std::vector<std::string> replays = linesStarting(text, "     replay: ");
  ASSERT_EQ(replays.size(), 1u) << text;
  const std::string replay = replays[0].substr(std::string("     replay: ").size());
  EXPECT_NE(replay.find("--checks " + std::string(faulty.check)), std::string::npos) << replay;
  EXPECT_NE(replay.find("--seed 37"), std::string::npos) << replay;
  const auto again = scratch.path() / "again.txt";
  ASSERT_EQ(test::runCommand(test::withEnvironment("ASAN_OPTIONS", "detect_leaks=0",
                                                   replay + " --time-limit 15") +
                             " >" + again.string() + " 2>&1"),
            1);
  const std::string replayed = test::readOutput(again);
  const std::vector<std::string> failedAgain = linesStarting(replayed, "FAIL ");
  ASSERT_EQ(failedAgain.size(), 1u) << replayed;
  EXPECT_TRUE(failedAgain[0].starts_with(std::string("FAIL ") + faulty.check + " ")) << replayed;
  EXPECT_TRUE(linesStarting(replayed, "PASS ").empty()) << replayed;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ValidateFaulty, testing::ValuesIn(kFaulty),
                         [](const testing::TestParamInfo<Faulty>& info) {
                           std::string name = info.param.check;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
