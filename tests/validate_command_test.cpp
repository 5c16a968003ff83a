// velkor-sim --validate's command line on Corvane at a quick level: the checks listed, a skip
// named with its reason on every run, refusals of what cannot be meant, the CI files, and the
// same seed giving the same run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Process.h"

namespace {

// Runs velkor-sim as a child process with various validation arguments and checks its exit status
// and text. Each test makes a scratch folder and hands it to validate(), which redirects the
// program's output into a file there and reads it back into an Outcome. The expected status is 0
// for a passed or purely informative run and 2 for a refused command line. The list of check names
// is shared: both the printed listing and the report files are compared with it.
struct Outcome {
  int status = 0;
  std::string out;
};

// Standard error goes into the same file, so refusals and results are both found in out. A second
// call with the same folder overwrites the file, which is why its text is read before returning.
Outcome validate(const test::ScratchFolder& scratch, const std::string& arguments) {
  const auto output = scratch.path() / "out.txt";
  Outcome run;
  run.status = test::runCommand(test::commandPath(VELKOR_SIM_PATH) + " " + arguments + " >" +
                                test::commandPath(output) + " 2>&1");
  run.out = test::readOutput(output);
  return run;
}

// Callers append their own options, so the refusal case with --strictness 11 gives that option a
// second time, after this one.
std::string corvane() {
  return "--validate " + test::commandPath(CORVANE_MODULE_PATH) + " --strictness 1";
}

// The order counts, as the listing test compares line i with entry i. A check added here also
// changes the literal counts of 9 in the test of the CI files.
const std::vector<std::string> kChecks = {"module-file", "lifecycle",     "reload-leaks",
                                          "determinism", "hostile-state", "console",
                                          "event-storm", "threads",       "budgets"};

TEST(ValidateCommand, ListsEveryCheckWithWhatItProves) {
  test::ScratchFolder scratch("validate_command");
  const Outcome run = validate(scratch, "--list-checks");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> lines = test::lines(run.out);
  // Stops the test on a wrong count, since the loop indexes lines by the positions of kChecks.
  ASSERT_EQ(lines.size(), kChecks.size()) << run.out;
  for (std::size_t i = 0; i < kChecks.size(); ++i) {
    // The trailing blank ends the name, so a longer name that merely begins the same does not
    // match.
    EXPECT_TRUE(lines[i].starts_with(kChecks[i] + " ")) << lines[i];
    // For console, 7 letters long, the line must exceed 27 characters, so a bare name fails.
    EXPECT_GT(lines[i].size(), kChecks[i].size() + 20) << lines[i];
  }
}

TEST(ValidateCommand, HelpNamesTheOptions) {
  test::ScratchFolder scratch("validate_command");
  const Outcome run = validate(scratch, "--validate --help");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* option : {"--strictness", "--seed", "--checks", "--list-checks", "--junit",
                             "--json", "--scenario", "--skip-file", "--time-limit"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

TEST(ValidateCommand, PassesCorvaneAndWritesTheCiFilesWithTheSeed) {
  test::ScratchFolder scratch("validate_command");
  const auto junit = scratch.path() / "v.xml";
  const auto json = scratch.path() / "v.json";
  const Outcome run =
      validate(scratch, corvane() + " --seed 11 --junit " + test::commandPath(junit) + " --json " +
                            test::commandPath(json));
  // Stops here on a failure, with the program's output shown, before the reports are read.
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("strictness 1, seed 11, 9 checks"), std::string::npos) << run.out;
  EXPECT_NE(
      run.out.find("validation passed: 9 passed, 0 failed, 0 skipped (strictness 1, seed 11)"),
      std::string::npos)
      << run.out;
  const std::string xml = test::readText(junit);
  EXPECT_NE(xml.find("tests=\"9\" failures=\"0\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<property name=\"seed\" value=\"11\"/>"), std::string::npos) << xml;
  const std::string data = test::readText(json);
  EXPECT_NE(data.find("\"seed\": 11"), std::string::npos) << data;
  for (const std::string& check : kChecks) {
    EXPECT_NE(xml.find("name=\"" + check + "\""), std::string::npos) << check;
    // Name and result are matched as one piece, so another check's pass cannot stand in for this
    // one; the match also fixes the key order and spacing of the JSON.
    EXPECT_NE(data.find("{\"name\": \"" + check + "\", \"result\": \"pass\""), std::string::npos)
        << check;
  }
}

TEST(ValidateCommand, TheSameSeedRepeatsTheRun) {
  test::ScratchFolder scratch("validate_command");
  // The budgets' line holds measured times; every other line is the same.
  const std::string arguments =
      corvane() + " --seed 5 --checks hostile-state,console,event-storm,determinism";
  const Outcome first = validate(scratch, arguments);
  const Outcome second = validate(scratch, arguments);
  // Without this, two runs refused with the same message would compare equal and pass.
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(first.out, second.out);
}

TEST(ValidateCommand, NamesEverySkipWithItsReason) {
  test::ScratchFolder scratch("validate_command");
  const auto skips = scratch.path() / "validate.skip";
  // A skip is the check's name, a colon and the reason. The count of 1 expected below shows that
  // the # line is not taken for a skip.
  test::writeText(skips,
                  "# checks this project skips\nthreads: the logger has a thread of its own\n");
  const Outcome run = validate(
      scratch, corvane() + " --checks threads,lifecycle --skip-file " + test::commandPath(skips));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("skipped by " + test::commandPath(skips) + ": 1 check(s)"),
            std::string::npos)
      << run.out;
  // Seven blanks bring threads to 14 columns, one more than hostile-state, the longest name in
  // kChecks. The text after the bracket is left unchecked.
  EXPECT_NE(run.out.find("SKIP threads       the logger has a thread of its own ("),
            std::string::npos)
      << run.out;
  // Only the two checks chosen are counted: lifecycle passes and threads is skipped.
  EXPECT_NE(run.out.find("1 passed, 0 failed, 1 skipped"), std::string::npos) << run.out;
}

TEST(ValidateCommand, RefusesWhatCannotBeMeant) {
  struct Case {
    const char* what;
    std::string arguments;
    std::string skipFile;  // written first when not empty
    // A phrase particular to this refusal, needed because the cases all share one exit status.
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a misspelt check", corvane() + " --checks lifecyle", "", "(did you mean lifecycle?)"},
      {"a skip without a reason", corvane(), "threads\n", "gives no reason"},
      {"a skip of no check", corvane(), "thread: slow\n", "did you mean threads?"},
      {"a strictness out of range", corvane() + " --strictness 11", "", "strictness"},
      {"no module file", "--validate no-such-module.so", "", "no-such-module.so"},
      {"a report onto the module", corvane() + " --junit " + test::commandPath(CORVANE_MODULE_PATH),
       "", "refusing to write the JUnit file"},
      {"two reports onto one file", corvane() + " --junit r.xml --json r.xml", "",
       "refusing to write the JSON file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case and removed at the end of the pass, so no skip file carries over to
    // the next.
    test::ScratchFolder scratch("validate_command");
    std::string arguments = c.arguments;
    // An empty text leaves the option out altogether instead of passing an empty skip file.
    if (!c.skipFile.empty()) {
      test::writeText(scratch.path() / "skip", c.skipFile);
      arguments += " --skip-file " + test::commandPath(scratch.path() / "skip");
    }
    const Outcome run = validate(scratch, arguments);
    // Status 2 sets a refusal apart from a validation that ran and failed, which ends with 1.
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    // No PASS line may appear: the refusal has to come before a check reports success.
    EXPECT_EQ(run.out.find("PASS"), std::string::npos) << run.out;
  }
}

}  // namespace
