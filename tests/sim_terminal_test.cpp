// velkor-sim's prompt at a real (pseudo-)terminal: Ctrl-C cancels a line being typed and ends
// the run at an empty prompt, Tab completes names, and entered lines are kept as history.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

  // velkor-sim -i at a terminal, with its settings and history in the scratch folder, after the
  // scripts given.
  test::Terminal start(const std::vector<std::string>& scripts = {}) {
    std::vector<std::string> arguments = {VELKOR_SIM_PATH, "-i", "--settings", settings.string()};
    arguments.insert(arguments.end(), scripts.begin(), scripts.end());
    return test::Terminal(arguments, {{"XDG_STATE_HOME", dir.string()}, {"HOME", dir.string()}});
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

// Ctrl-C while a typed line's command runs interrupts it (the signal is let through again once
// the line is read): here a replay that waits for ever on a pipe nobody writes to.
TEST_F(SimTerminal, CtrlCInterruptsTheCommandOfATypedLine) {
  const fs::path feed = dir / "feed.csv";
  ASSERT_EQ(mkfifo(feed.c_str(), 0600), 0);
  // Held open for writing and never written: the replay's read waits.
  const int writer = open(feed.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  test::Terminal terminal = start();
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();
  ASSERT_TRUE(terminal.waitForEditing()) << terminal.shown();
  terminal.type("sim_replay " + feed.string() + "\r");
  // The line is read once the editor has echoed its end.
  ASSERT_TRUE(terminal.waitFor(feed.string() + "\r\n")) << terminal.shown();
  terminal.type("\x03");
  EXPECT_EQ(terminal.waitForExit(), -1) << terminal.shown();
  EXPECT_EQ(terminal.endingSignal(), SIGINT) << terminal.shown();
  close(writer);
}

struct HistoryCase {
  const char* name;
  std::string note;  // after "the history FILE is not used: "
};

// The history file is read and written like the run's other files: one that is a link to the
// script, too large or no file is not used (a note says so) and stays as it was.
TEST_F(SimTerminal, AHistoryThatCannotBeUsedIsLeftAlone) {
  const fs::path history = dir / "velkor-sim" / "history";
  const fs::path script = dir / "s.vsim";
  const HistoryCase cases[] = {
      {"a link to the script", "it is the script " + script.string()},
      {"larger than 1 MiB", "larger than 1048576 bytes"},
      {"a folder", "it is a directory"},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "velkor-sim");
    fs::create_directories(dir / "velkor-sim");
    test::writeText(script, "turn_graph_x 5\n");
    if (c.note.starts_with("it is the script")) {
      fs::create_symlink(script, history);
    } else if (c.note.starts_with("larger")) {
      test::writeText(history, std::string(2 << 20, 'h'));
    } else {
      fs::create_directories(history);
    }
    const std::string before = fs::is_regular_file(history) ? test::readText(history) : "";
    test::Terminal terminal = start({script.string()});
    ASSERT_TRUE(terminal.waitFor("the history " + history.string() + " is not used: " + c.note))
        << terminal.shown();
    ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();
    ASSERT_TRUE(terminal.waitForEditing()) << terminal.shown();
    terminal.type("turn_graph_x 7\r");
    ASSERT_TRUE(terminal.waitFor("turn_graph_x = \"7\"")) << terminal.shown();
    terminal.type("quit\r");
    EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
    EXPECT_EQ(test::readText(script), "turn_graph_x 5\n");
    if (fs::is_regular_file(history)) {
      EXPECT_EQ(test::readText(history), before);
    }
  }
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

// A last line without its line end is a line too, for the plain reader as for scripts.
TEST(PlainLineReader, KeepsALastLineWithoutItsEnd) {
  const std::string command =
      std::string("printf 'first\\nlast' | ") + PLAIN_LINE_READER_PATH + " 2>/dev/null";
  FILE* reader = popen(command.c_str(), "r");
  ASSERT_NE(reader, nullptr);
  std::string shown;
  char buffer[256];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, reader)) > 0;)
    shown.append(buffer, got);
  EXPECT_EQ(pclose(reader), 0);
  EXPECT_EQ(shown, "[first]\n[last]\nend of input\n");
}

}  // namespace
