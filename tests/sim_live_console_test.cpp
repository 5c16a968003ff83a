// The live window's console line: typing, history and output; and the picture names F12 takes.
#include "sim/live/LiveConsole.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/live/FrameStats.h"
#include "sim/live/PictureName.h"

namespace {

using sim::LiveConsole;

TEST(LiveConsole, TypesPrintableTextOnly) {
  LiveConsole console;
  console.type("turn_mode`\x01 fixed\xc3\xa9");
  EXPECT_EQ(console.line(), "turn_mode fixed");
  console.backspace();
  EXPECT_EQ(console.line(), "turn_mode fixe");
  console.type(std::string(LiveConsole::kMaxLineLength * 2, 'x'));
  EXPECT_EQ(console.line().size(), LiveConsole::kMaxLineLength);
  LiveConsole empty;
  empty.backspace();
  EXPECT_EQ(empty.line(), "");
}

TEST(LiveConsole, SubmitKeepsHistoryAndEchoes) {
  LiveConsole console;
  console.type("   ");
  EXPECT_FALSE(console.submit().has_value());
  console.type("turn_mode free");
  EXPECT_EQ(console.submit(), "turn_mode free");
  EXPECT_EQ(console.line(), "");
  console.type("sim_print");
  console.submit();
  console.type("sim_print");
  console.submit();  // the same line twice is kept once
  EXPECT_EQ(console.history(), (std::deque<std::string>{"turn_mode free", "sim_print"}));
  EXPECT_EQ(console.lastOutput(10),
            (std::vector<std::string>{"> turn_mode free", "> sim_print", "> sim_print"}));
}

TEST(LiveConsole, HistoryWalksBackAndForward) {
  LiveConsole console;
  for (const char* line : {"a", "b", "c"}) {
    console.type(line);
    console.submit();
  }
  console.type("half typed");
  console.historyBack();
  EXPECT_EQ(console.line(), "c");
  console.historyBack();
  console.historyBack();
  EXPECT_EQ(console.line(), "a");
  console.historyBack();  // stays at the oldest
  EXPECT_EQ(console.line(), "a");
  console.historyForward();
  EXPECT_EQ(console.line(), "b");
  console.historyForward();
  console.historyForward();  // past the newest: an empty line
  EXPECT_EQ(console.line(), "");
  console.historyForward();
  EXPECT_EQ(console.line(), "");
  // Running a line from the history starts the walk again from the newest.
  console.historyBack();
  console.historyBack();
  EXPECT_EQ(console.submit(), "b");
  console.historyBack();
  EXPECT_EQ(console.line(), "b");
  console.historyBack();
  EXPECT_EQ(console.line(), "c");
}

TEST(LiveConsole, OutputKeepsTheLastLinesOneLineEach) {
  LiveConsole console;
  console.print("one\ntwo");
  EXPECT_EQ(console.lastOutput(1), std::vector<std::string>{"two"});
  for (std::size_t i = 0; i < LiveConsole::kMaxOutput + 5; ++i) console.print(std::to_string(i));
  const std::vector<std::string> all = console.lastOutput(1000);
  ASSERT_EQ(all.size(), LiveConsole::kMaxOutput);
  EXPECT_EQ(all.back(), std::to_string(LiveConsole::kMaxOutput + 4));
  LiveConsole history;
  for (std::size_t i = 0; i < LiveConsole::kMaxHistory + 3; ++i) {
    history.type(std::to_string(i));
    history.submit();
  }
  EXPECT_EQ(history.history().size(), LiveConsole::kMaxHistory);
  EXPECT_EQ(history.history().front(), "3");
}

TEST(FrameStats, PercentileByNearestRank) {
  EXPECT_EQ(sim::percentile({}, 99), 0.0);
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  EXPECT_EQ(sim::percentile(hundred, 50), 50.0);
  EXPECT_EQ(sim::percentile(hundred, 99), 99.0);
  EXPECT_EQ(sim::percentile(hundred, 100), 100.0);
  EXPECT_EQ(sim::percentile(hundred, 0), 1.0);
  EXPECT_EQ(sim::percentile({3.0, 1.0, 2.0}, 99), 3.0);
  EXPECT_EQ(sim::percentile({3.0, 1.0, 2.0}, 50), 2.0);
}

TEST(PictureName, NeverTakesAnExistingFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velkor_pictures_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "velkor-sim-0002.png") << "keep me";
  EXPECT_EQ(sim::reservePictureName(dir.string()).value(), (dir / "velkor-sim-0001.png").string());
  EXPECT_EQ(sim::reservePictureName(dir.string()).value(), (dir / "velkor-sim-0003.png").string());
  std::ifstream kept(dir / "velkor-sim-0002.png");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");
  const Velkor::Result<std::string> missing = sim::reservePictureName((dir / "missing").string());
  EXPECT_NE(missing.message().find("cannot write"), std::string::npos) << missing.message();
  fs::remove_all(dir);
}

}  // namespace
