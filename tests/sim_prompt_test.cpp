// velkor-sim's console at a prompt (-i reads it from any standard input): each line answers in
// one line on standard output, each mistake is one line on standard error with the near name,
// help NAME shows that one name, and quit ends the run and saves the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Process.h"
#include "support/RunSummaryLine.h"

namespace fs = std::filesystem;

namespace {

struct Session {
  int status = -1;
  std::vector<std::string> out;  // standard output, line by line
  std::vector<std::string> err;  // standard error without the summary line
  std::string summary;
  std::string settings;  // the settings file after the run
};

class SimPrompt : public ::testing::Test {
 protected:
  // Types the lines at velkor-sim -i with a settings file in the scratch folder.
  Session type(const std::string& lines, const std::string& options = "") {
    const fs::path input = dir / "typed.txt";
    const fs::path settings = dir / "settings.cfg";
    test::writeText(input, lines);
    const std::string command = test::commandPath(VELKOR_SIM_PATH) + " -i --settings " +
                                settings.string() + " " + options + " <" + input.string() + " >" +
                                (dir / "stdout").string() + " 2>" + (dir / "stderr").string();
    Session session;
    session.status = test::runCommand(command);
    std::string err = test::readOutput(dir / "stderr");
    session.summary = test::takeRunSummary(err);
    session.err = test::lines(err);
    session.out = test::lines(test::readOutput(dir / "stdout"));
    session.settings = test::readText(settings);
    return session;
  }

  static std::vector<std::string> containing(const std::vector<std::string>& lines,
                                             const std::string& text) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    return found;
  }

  test::ScratchFolder scratch{"velkor_sim_prompt_"};
  const fs::path dir = scratch.path();
};

TEST_F(SimPrompt, AnswersEachLineAndReportsEachMistakeOnce) {
  const Session s = type(
      "trun_mode free\n"
      "turn_mode free\n"
      "sim_drive 10 throttle=1\n"
      "sim_print\n"
      "sim_fraem\n"
      "help turn_graph_scale\n"
      "help sim_frame\n"
      "turn_graph_scale 300\n"
      "quit\n"
      "turn_graph_scale 5\n");
  EXPECT_EQ(s.status, 0);
  // One line per mistake, with the name meant; the session went on after each.
  EXPECT_EQ(containing(s.err, "trun_mode"),
            std::vector<std::string>{"Unknown command: trun_mode (did you mean turn_mode?)"});
  EXPECT_EQ(containing(s.err, "sim_fraem"),
            std::vector<std::string>{"unknown directive \"sim_fraem\" (did you mean sim_frame?)"});
  // help NAME: the variable's value, default and meaning.
  ASSERT_EQ(containing(s.err, "turn_graph_scale = ").size(), 1u);
  EXPECT_EQ(containing(s.err, "turn_graph_scale = ")
                .front()
                .rfind("turn_graph_scale = \"200\" (default \"200\"): ", 0),
            0u);
  ASSERT_EQ(s.out.size(), 5u);
  EXPECT_EQ(s.out[0], "turn_mode = \"free\"");
  EXPECT_EQ(s.out[1].rfind("10 ticks: car at ", 0), 0u) << s.out[1];
  EXPECT_EQ(s.out[2].rfind("car location ", 0), 0u) << s.out[2];
  EXPECT_NE(s.out[2].find("; ball location "), std::string::npos) << s.out[2];
  EXPECT_EQ(s.out[3], "sim_frame [N]: draw N frames (default 1)");
  EXPECT_EQ(s.out[4], "turn_graph_scale = \"300\"");
  // quit ended the run before the last line, and the settings were saved.
  EXPECT_NE(s.settings.find("turn_graph_scale \"300\""), std::string::npos) << s.settings;
  EXPECT_NE(s.summary.find("10 ticks"), std::string::npos) << s.summary;
}

TEST_F(SimPrompt, ExitAndTheEndOfInputEndTheRunAsQuitDoes) {
  for (const char* ending : {"exit\nsim_drive 5\n", "", "quit"}) {
    const Session s = type(std::string("sim_drive 3\n") + ending);
    EXPECT_EQ(s.status, 0) << ending;
    EXPECT_NE(s.summary.find("velkor-sim: 3 ticks"), std::string::npos) << s.summary;
  }
}

}  // namespace
