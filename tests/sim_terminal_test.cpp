// velkor-sim's prompt at a real (pseudo-)terminal: Ctrl-C cancels a line being typed and ends
// the run at an empty prompt, Tab completes names, and entered lines are kept as history.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Files.h"
#include "support/Terminal.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrompt = "velkor-sim> ";

class SimTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
#if !VELKOR_SIM_LINE_EDITING
    GTEST_SKIP() << "this velkor-sim reads lines without editing";
#endif
  }

  // velkor-sim -i at a terminal, with its settings and history in the scratch folder.
  test::Terminal start() {
    return test::Terminal({VELKOR_SIM_PATH, "-i", "--settings", settings.string()},
                          {{"XDG_STATE_HOME", dir.string()}, {"HOME", dir.string()}});
  }

  test::ScratchFolder scratch{"velkor_sim_terminal_"};
  const fs::path dir = scratch.path();
  const fs::path settings = dir / "settings.cfg";
};

TEST_F(SimTerminal, CtrlCCancelsTheTypedLineAndEndsTheRunAtAnEmptyPrompt) {
  test::Terminal terminal = start();
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();
  ASSERT_TRUE(terminal.waitForEditing()) << terminal.shown();
  terminal.type("turn_graph_scale 300");
  ASSERT_TRUE(terminal.waitFor("300")) << terminal.shown();
  terminal.type("\x03");
  // The line is dropped and the prompt comes back: the run goes on.
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();
  terminal.type("turn_graph_scale 250\r");
  ASSERT_TRUE(terminal.waitFor("turn_graph_scale = \"250\"")) << terminal.shown();
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();
  ASSERT_TRUE(terminal.waitForEditing()) << terminal.shown();
  terminal.type("\x03");
  // At the empty prompt Ctrl-C ends the run as Ctrl-D does: summary, settings saved.
  ASSERT_TRUE(terminal.waitFor("velkor-sim: 0 ticks")) << terminal.shown();
  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
  EXPECT_EQ(terminal.shown().find("= \"300\""), std::string::npos) << terminal.shown();
  const std::string saved = test::readText(settings);
  EXPECT_NE(saved.find("turn_graph_scale \"250\""), std::string::npos) << saved;
  // Only the entered line is history.
  const std::string history = test::readText(dir / "velkor-sim" / "history");
  EXPECT_NE(history.find("turn_graph_scale"), std::string::npos) << history;
  EXPECT_EQ(history.find("300"), std::string::npos) << history;
}

TEST_F(SimTerminal, TabCompletesOneNameAndListsSeveral) {
  test::Terminal terminal = start();
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();
  ASSERT_TRUE(terminal.waitForEditing()) << terminal.shown();
  // As far as the names agree ("turn_graph_"), then one match: the whole name and a space.
  terminal.type("turn_gr\tsc\t300\r");
  ASSERT_TRUE(terminal.waitFor("turn_graph_scale = \"300\"")) << terminal.shown();
  // Names that agree no further than what is typed: the list.
  terminal.type("turn_fixed_b\t");
  ASSERT_TRUE(terminal.waitFor("turn_fixed_ballspeed")) << terminal.shown();
  ASSERT_TRUE(terminal.waitFor("turn_fixed_boost")) << terminal.shown();
  // The argument of help is a name too.
  terminal.type("\x15help turn_graph_en\t\r");
  ASSERT_TRUE(terminal.waitFor("turn_graph_enabled = ")) << terminal.shown();
  terminal.type("quit\r");
  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
}

// Builds without libedit read plainly: the terminal's own line editing, and Ctrl-C ends the
// input (typed text or not: the reader cannot see a line before it is entered).
TEST(PlainLineReader, ReadsEnteredLinesAndEndsOnCtrlC) {
  test::Terminal terminal({PLAIN_LINE_READER_PATH});
  ASSERT_TRUE(terminal.waitFor("> ")) << terminal.shown();
  terminal.type("first line\r");
  ASSERT_TRUE(terminal.waitFor("[first line]")) << terminal.shown();
  ASSERT_TRUE(terminal.waitFor("> ")) << terminal.shown();
  terminal.type("half typed");
  ASSERT_TRUE(terminal.waitFor("half typed")) << terminal.shown();
  terminal.type("\x03");
  // Not killed: the input ended and the program finished (what it wrote last may be gone with
  // the output the terminal drops on Ctrl-C).
  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
  EXPECT_EQ(terminal.shown().find("[half typed]"), std::string::npos) << terminal.shown();
}

}  // namespace
