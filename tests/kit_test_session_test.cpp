// The test library for plugin authors, driving Corvane's own module as an author's test drives
// theirs: loading by path, variables, console lines, ticks with inputs, the frame's calls and
// the console log.
#include "kit_test/PluginSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Velkor::ErrorKind;
using Velkor::test::DrawCall;
using Velkor::test::PluginSession;
using Velkor::test::TickInput;

std::unique_ptr<PluginSession> loadCorvane() {
  auto session = PluginSession::load(CORVANE_MODULE_PATH);
  EXPECT_TRUE(session.ok()) << session.status().message();
  return session.ok() ? std::move(session).value() : nullptr;
}

TEST(KitTestSession, LoadsByPathAndRefusesWhatTheHostRefuses) {
  const auto missing = PluginSession::load(std::string(CORVANE_BINARY_DIR) + "/no_such_module");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.status().message().find("no_such_module"), std::string::npos);

  const auto session = loadCorvane();
  ASSERT_NE(session, nullptr);
  ASSERT_FALSE(session->log().empty());
  EXPECT_EQ(session->log().front(), "Corvane loaded.");
}

TEST(KitTestSession, VariablesAndLinesReturnTheirStatus) {
  const auto session = loadCorvane();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->set("turn_mode", "free").ok());
  EXPECT_TRUE(session->set("no_such_variable", "1").is(ErrorKind::unknown));
  EXPECT_FALSE(session->run("no_such_command").ok());
  session->clearLog();
  EXPECT_TRUE(session->run("turn_reset").ok());
}

TEST(KitTestSession, TicksDriveTheExerciseAndTheFrameIsAListOfCalls) {
  const auto session = loadCorvane();
  ASSERT_NE(session, nullptr);
  session->setServer(true);
  ASSERT_TRUE(session->set("turn_mode", "free").ok());
  ASSERT_TRUE(session->set("turn_free_straight_treshold", "3").ok());
  EXPECT_TRUE(session->frame().empty());  // nothing recorded yet

  TickInput input;
  input.throttle = 1.0f;
  input.steer = 1.0f;
  for (int i = 0; i < 12; ++i) {
    input.yaw += 400;
    input.location.y += 20.0f;
    session->tick(input);
  }
  input.steer = 0.0f;
  session->ticks(input, 5);

  const std::vector<DrawCall> frame = session->frame();
  const std::vector<std::string> texts = Velkor::test::texts(frame);
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const std::string& t) { return t.starts_with("Total # ticks: "); }),
            texts.end());
  const std::vector<DrawCall> lines = only(frame, DrawCall::Kind::Line);
  ASSERT_FALSE(lines.empty());
  // Every line carries the colour in force when it was drawn; the graph draws in several.
  const auto differs = [&](const DrawCall& c) { return !(c.color == lines.front().color); };
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), differs));
}

}  // namespace
