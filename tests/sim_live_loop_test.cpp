// The live loop without a display, in a scripted window with the plugin loaded in-process:
// driving by held keys, pause, the console line, R (a new try of the drill) against C (the car
// alone), the follow view and its zoom, F12 pictures, and frame statistics kept only when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "sim/live/LiveSession.h"
#include "sim/picture/DrawingLimit.h"
#include "sim/report/DriveRecorder.h"
#include "sim/script/Simulator.h"
#include "support/Files.h"
#include "support/PictureCaches.h"
#include "support/PluginFixture.h"
#include "support/PngPicture.h"
#include "support/ScriptedWindow.h"

namespace {

using sim::DriveKey;
using sim::UiKey;
using test::ScriptedWindow;

// Corvane's profile, as examples/live.vsim reads it.
constexpr std::string_view kExercises =
    "sim_profile " CORVANE_SOURCE_DIR "/examples/corvane.profile\n";

class LiveLoop : public ::testing::Test {
 protected:
  LiveLoop() : simulator(fixture.host, nullptr, sim::Options{}) {}

  // Runs the scenario after Corvane's profile, as examples/live.vsim does.
  void setUp(std::string_view script) {
    ASSERT_TRUE(simulator.runScript(kExercises, "exercises.vsim").ok());
    ASSERT_TRUE(simulator.runScript(script, "setup.vsim").ok());
  }

  // Runs the loop through the window's whole script.
  void run(ScriptedWindow& window) {
    sim::LiveOptions options;
    options.pictureDir = scratch.path().string();
    options.tryAgain = "turn_reset";  // the plugin's reset, as --try-again names it
    session = std::make_unique<sim::LiveSession>(simulator, window, options);
    session->run();
  }

  // The caption of the turn graph the plugin draws now ("Total # ticks: N"), or "".
  std::string caption() {
    for (const std::string& call : fixture.frame()) {
      if (call.rfind("DrawString \"Total # ticks: ", 0) == 0) return call;
    }
    return {};
  }

  std::uint64_t ticks() const { return simulator.game().ticks(); }
  const Velkor::ActorState& car() { return fixture.host.game().car.actor; }

  test::ScratchFolder scratch{"velkor_live_loop_"};
  test::PluginFixture fixture;
  sim::Simulator simulator;
  std::unique_ptr<sim::LiveSession> session;
};

TEST_F(LiveLoop, HeldKeysDriveAtThreeTicksAFrameAndPauseStopsTheGame) {
  setUp("turn_mode free\nsim_car 0 0 17 0\nsim_ball 3000 4000 92.75");
  ScriptedWindow window;
  window.hold({DriveKey::W}, 20).press(UiKey::P).idle(10);
  const std::uint64_t before = ticks();
  run(window);
  // The first frame of the loop starts the clock; each later one runs three ticks. P pauses
  // at the start of its frame, so no tick runs from there on.
  EXPECT_EQ(ticks() - before, 19u * ScriptedWindow::kTicksPerFrame);
  EXPECT_GT(car().location.x, 100.0f);  // forward is +x at yaw 0
  EXPECT_EQ(car().location.y, 0.0f);
  // Every frame is shown, the one before the loop included (the paused ones repeat it).
  EXPECT_EQ(session->frames(), 32u);
  EXPECT_LE(window.framesShown(), 32u);

  ScriptedWindow resumed;
  resumed.press(UiKey::P).idle(2).press(UiKey::P).idle(2);
  const std::uint64_t again = ticks();
  run(resumed);
  // The first P's frame and the two after it run none; from the second P's frame on, three.
  EXPECT_EQ(ticks() - again, 3u * ScriptedWindow::kTicksPerFrame);
}

TEST_F(LiveLoop, TheConsoleLineRunsCommandsAndDirectivesWhileTheGamePauses) {
  setUp("turn_mode free\nsim_car 0 0 17 0");
  ScriptedWindow window;
  window.press(UiKey::Backquote)
      .type("turn_graph_x 700")
      .press(UiKey::Return)
      .type("sim_car 500 -300 17 0")
      .press(UiKey::Return)
      .hold({DriveKey::W}, 5)  // typed into the console: no driving
      .press(UiKey::Escape);   // closes the console, does not quit
  const std::uint64_t before = ticks();
  run(window);
  ASSERT_NE(fixture.host.console().findCvar("turn_graph_x"), nullptr);
  EXPECT_EQ(fixture.host.console().findCvar("turn_graph_x")->value, "700");
  EXPECT_EQ(car().location.x, 500.0f);
  EXPECT_EQ(car().location.y, -300.0f);
  // Paused from the first key to Escape's frame, which runs its ticks with the console closed.
  EXPECT_EQ(ticks() - before, 1u * ScriptedWindow::kTicksPerFrame);
}

// The fixed drill passed as in examples/fixed_drill_pass.vsim, at three ticks a frame: 150
// ticks of throttle, 180 of full left steer, 102 of throttle into the ball. The frame that
// starts with key (if any) holds throttle.
void passTheDrill(ScriptedWindow& window, UiKey key) {
  if (key == UiKey::Other) {
    window.hold({DriveKey::W}, 1);
  } else {
    window.press(key, {DriveKey::W});
  }
  window.hold({DriveKey::W}, 49).hold({DriveKey::A}, 60).hold({DriveKey::W}, 34);
}

TEST_F(LiveLoop, RStartsANewTryOfTheDrillAndCPutsBackOnlyTheCar) {
  // The reference: one try from the drill's start.
  std::string oneTry;
  {
    setUp("turn_mode fixed");
    ScriptedWindow window;
    window.idle(1);
    passTheDrill(window, UiKey::Other);
    run(window);
    oneTry = caption();
    ASSERT_FALSE(oneTry.empty()) << "the drill was not passed";
  }
  struct Case {
    UiKey key;
    bool onlySecondTry;
  };
  for (const Case& c : {Case{UiKey::R, true}, Case{UiKey::C, false}}) {
    SCOPED_TRACE(c.key == UiKey::R ? "R" : "C");
    setUp("turn_clear_exercise\nturn_mode fixed");
    ScriptedWindow window;
    window.idle(1).hold({DriveKey::W}, 30).hold({DriveKey::D}, 20).idle(30);  // a first try
    passTheDrill(window, c.key);
    run(window);
    EXPECT_EQ(caption() == oneTry, c.onlySecondTry) << caption() << " against " << oneTry;
  }
}

// Each frame the window shows asks each drawable once: a drawable that counts its calls has
// been asked as many times as frames were shown, and a picture saved with F12 is one of them.
TEST_F(LiveLoop, EachFrameShownAsksEachDrawableOnce) {
  setUp("turn_mode free");
  test::HostHandles handles(fixture.host);
  int calls = 0;
  handles.gameWrapper->RegisterDrawable([&calls](CanvasWrapper canvas) {
    ++calls;
    canvas.DrawString("call " + std::to_string(calls));
  });
  ScriptedWindow window;
  window.hold({DriveKey::W}, 5).press(UiKey::F12).press(UiKey::P).idle(3);
  run(window);
  EXPECT_EQ(static_cast<std::size_t>(calls), window.framesShown());
  EXPECT_EQ(session->frames(), window.framesShown());
  EXPECT_EQ(session->pictures().size(), 1u);
}

TEST_F(LiveLoop, TheFollowViewCentresTheCarAndThePluginsLinesFollowIt) {
  setUp("turn_mode fixed");
  ScriptedWindow window(640, 360);
  window.press(UiKey::V).press(UiKey::F12);
  run(window);
  ASSERT_EQ(session->view(), sim::LiveView::Follow);
  ASSERT_EQ(session->pictures().size(), 1u);
  const Velkor::ScreenProjection view = session->viewFor(640, 360);
  EXPECT_EQ(view.centreX, car().location.x);
  EXPECT_EQ(view.centreY, car().location.y);
  EXPECT_FLOAT_EQ(view.pixelsPerUnit, 360.0f * sim::LiveSession::kFollowScalePerPixel);

  test::PngPicture picture(session->pictures().front());
  ASSERT_TRUE(picture.ok());
  // The drill's red target lines start at the ball (the field's centre) as this view shows it,
  // and reach 200 world units away: about 40 pixels here, not 13 as in the whole field.
  const auto ball = view.exact(0.0, 0.0);
  const int bx = static_cast<int>(ball.x);
  const int by = static_cast<int>(ball.y);
  EXPECT_GE(picture.count({255, 0, 0}, bx - 45, by - 5, bx + 45, by + 45), 60)
      << "no target lines under the ball at (" << bx << ", " << by << ")";
  // The car, at the centre, is drawn in its blue, and large.
  EXPECT_GE(picture.count({74, 163, 255}, 300, 160, 340, 200), 200);
}

TEST_F(LiveLoop, ZoomStepsWithTheWheelAndPlusMinusWithinLimits) {
  setUp("turn_mode free");
  struct Case {
    std::vector<int> wheel;  // notches, then
    int plus;                // + presses (negative: - presses)
    float zoom;
  };
  const Case cases[] = {
      {{1}, 0, 1.25f},
      {{1, -1}, 0, 1.0f},
      {{}, 2, 1.5625f},
      {{}, -1, 0.8f},
      {{100}, 0, sim::LiveSession::kMaxZoom},
      {{}, -30, sim::LiveSession::kMinZoom},
  };
  for (const Case& c : cases) {
    ScriptedWindow window;
    for (int notches : c.wheel) window.wheel(notches);
    for (int i = 0; i < std::abs(c.plus); ++i)
      window.press(c.plus > 0 ? UiKey::Plus : UiKey::Minus);
    run(window);
    EXPECT_FLOAT_EQ(session->zoom(), c.zoom);
    // Zooming asks for a closer look: it goes to the follow view.
    EXPECT_EQ(session->view(), sim::LiveView::Follow);
  }
}

// Pixels of about the colour (each channel within 3) in the window's last picture, in the box
// [x0, x1) x [y0, y1).
int countShown(const ScriptedWindow& window, int width, test::Rgb colour, int x0, int y0, int x1,
               int y1) {
  const std::vector<unsigned char>& pixels = window.lastPicture();
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      if (std::abs(p[2] - colour.r) <= 3 && std::abs(p[1] - colour.g) <= 3 &&
          std::abs(p[0] - colour.b) <= 3)
        ++count;
    }
  }
  return count;
}

TEST_F(LiveLoop, TheDrillsResultShowsAsACueAndInTheCounts) {
  using Outcome = sim::PracticeCounts::Outcome;
  struct Case {
    const char* name;
    const char* settings;
    std::vector<std::pair<DriveKey, int>> drive;  // keys held, frames
    Outcome outcome;
    const char* cue;
  };
  const Case cases[] = {
      {"pass",
       "",
       {{DriveKey::W, 50}, {DriveKey::A, 60}, {DriveKey::W, 34}},
       Outcome::Passed,
       "DRILL PASSED in "},
      {"fail",
       "",
       {{DriveKey::W, 37}, {DriveKey::A, 33}, {DriveKey::W, 30}},
       Outcome::Failed,
       "DRILL FAILED in "},
      {"not judged",
       "turn_fixed_freeze 0\n",
       {{DriveKey::W, 37}, {DriveKey::A, 33}, {DriveKey::W, 30}},
       Outcome::Touched,
       "Ball touched in "},  // "(not judged: turn_fixed_freeze is 0)", from the scenario's rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUp(std::string("turn_clear_exercise\nturn_fixed_freeze 1\n") + c.settings +
          "turn_mode fixed");
    ScriptedWindow window(640, 360);
    window.idle(1);
    for (const auto& [key, frames] : c.drive) window.hold({key}, frames);
    window.idle(2);
    run(window);
    const sim::PracticeCounts& counts = session->practice();
    EXPECT_EQ(counts.outcome(), c.outcome);
    EXPECT_EQ(session->cueText().rfind(c.cue, 0), 0u) << session->cueText();
    EXPECT_EQ(session->statusText().rfind("fixed drill | 1 try; drill: ", 0), 0u)
        << session->statusText();
    ASSERT_TRUE(counts.lastTurn().has_value());
    // The turn is counted from the drill's start to the touch, three ticks a frame.
    const int frames = c.drive[0].second + c.drive[1].second + c.drive[2].second;
    EXPECT_LE(*counts.lastTurn(), static_cast<std::uint64_t>(frames) * 3);
    EXPECT_GT(*counts.lastTurn(), static_cast<std::uint64_t>(frames - c.drive[2].second) * 3);
    // Failed: the FROZEN banner (ice blue) shows below the host's rows, not under the help.
    const int ice = countShown(window, 640, {158, 224, 255}, 0, 0, 640, 140);
    const int iceUnderHelp = countShown(window, 640, {158, 224, 255}, 0, 0, 640, 60);
    EXPECT_EQ(ice > 200, c.outcome == Outcome::Failed) << ice;
    EXPECT_EQ(iceUnderHelp, 0);

    // R: a new try, the cue gone; the summary keeps the count.
    ScriptedWindow again(640, 360);
    again.idle(2).press(UiKey::R).idle(2);
    run(again);
    EXPECT_EQ(session->practice().outcome(), Outcome::None);
    EXPECT_EQ(session->cueText(), "");
    EXPECT_EQ(session->practice().tries(), 2u);
  }
}

TEST_F(LiveLoop, TheTrackBreaksWhereTheCarWasPlaced) {
  setUp("turn_mode free\nsim_car 0 0 17 0\nsim_ball 3000 4000 92.75");
  ScriptedWindow window;
  // Drive, then the drill places the car far away (typed), then R, each followed by driving.
  window.hold({DriveKey::W}, 20)
      .console("turn_mode fixed")
      .hold({DriveKey::W}, 10)
      .press(UiKey::R)
      .hold({DriveKey::W}, 10);
  run(window);
  const std::vector<Vector> track = simulator.game().recentTrack();
  int gaps = 0;
  for (std::size_t i = 1; i < track.size(); ++i) {
    if (!std::isfinite(track[i].x) || !std::isfinite(track[i - 1].x)) {
      gaps += std::isfinite(track[i].x) ? 0 : 1;
      continue;
    }
    // A tick moves the car a few tens of units at most: nothing joins a jump.
    EXPECT_LT(std::hypot(track[i].x - track[i - 1].x, track[i].y - track[i - 1].y), 60.0f)
        << "between points " << i - 1 << " and " << i;
  }
  // R's sim_car starts the track again; the drill's placement after it is a break.
  EXPECT_EQ(gaps, 1);
  EXPECT_EQ(session->practice().tries(), 3u);
}

TEST_F(LiveLoop, TheConsoleShowsWhatFitsAndPagesALongAnswer) {
  setUp("turn_mode free");
  ScriptedWindow window(640, 360);
  window.press(UiKey::Backquote).type("help").press(UiKey::Return);
  run(window);
  // 15 rows of output fit under the help and status lines; help's answer and its echo are
  // longer, so they are shown from the echo down, the rest below.
  const std::size_t below = session->consoleBelow();
  EXPECT_GT(below, 0u);
  EXPECT_GT(session->consoleFirstShown(), 0u);

  ScriptedWindow paging(640, 360);
  paging.press(UiKey::Backquote).press(UiKey::PageDown);
  run(paging);
  EXPECT_EQ(session->consoleBelow(), 0u);
}

TEST_F(LiveLoop, WhatIsTypedInTheWindowIsSavedAndWhatTheScenarioSetIsNot) {
  setUp("turn_mode free\nturn_graph_scale 150");
  ScriptedWindow window;
  window.console("turn_graph_x 700").console("turn_mode fixed");
  run(window);
  const std::set<std::string>& typed = simulator.typedSettings();
  EXPECT_TRUE(typed.contains("turn_graph_x"));
  EXPECT_TRUE(typed.contains("turn_mode"));
  EXPECT_FALSE(typed.contains("turn_graph_scale"));
}

TEST(FrameStats, KeepsTimesOnlyWhenAsked) {
  sim::FrameStats quiet;
  sim::FrameStats kept(true);
  for (int i = 0; i < 10000; ++i) {
    quiet.add(1.0, 2.0, 0.5);
    kept.add(1.0, i == 0 ? 0.0 : 2.0, 0.5);
  }
  EXPECT_EQ(quiet.frames(), 10000u);
  EXPECT_TRUE(quiet.frameMs().empty() && quiet.intervalMs().empty() && quiet.cpuMs().empty());
  EXPECT_EQ(kept.frameMs().size(), 10000u);
  EXPECT_EQ(kept.intervalMs().size(), 9999u);  // the first frame has no interval
}

// A frame equal to the one the window shows is not sent again, and what the window shows
// at the end of every frame is what it would show were every frame sent: the same drive in a
// window that keeps its picture and in one that loses it after every frame.
TEST(LiveFrames, AFrameThatRepeatsTheOneShownIsNotSentAgain) {
  const auto drive = [](ScriptedWindow& window) {
    test::PluginFixture fixture;
    sim::Simulator simulator(fixture.host, nullptr, sim::Options{});
    EXPECT_TRUE(
        simulator
            .runScript("turn_mode free\nsim_car 0 0 17 0\nsim_ball 3000 4000 92.75", "setup.vsim")
            .ok());
    test::ScratchFolder scratch{"velkor_live_frames_"};
    sim::LiveOptions options;
    options.pictureDir = scratch.path().string();
    // Standing, driving a turn, coasting, standing; uncovered while nothing changes; the
    // console opened and a line typed; paused.
    window.idle(20)
        .hold({DriveKey::W, DriveKey::D}, 40)
        .idle(200)
        .expose()
        .idle(3)
        .console("turn_mode")
        .idle(3)
        .press(UiKey::P)
        .idle(5);
    sim::LiveSession session(simulator, window, options);
    session.run();
    return session.frames();
  };
  ScriptedWindow everyFrame;
  everyFrame.keepsPicture(false);
  ScriptedWindow keeping;
  const std::uint64_t frames = drive(everyFrame);
  EXPECT_EQ(drive(keeping), frames);
  EXPECT_EQ(everyFrame.framesShown(), frames);
  ASSERT_EQ(keeping.shownAtFrameEnds().size(), everyFrame.shownAtFrameEnds().size());
  for (std::size_t i = 0; i < keeping.shownAtFrameEnds().size(); ++i) {
    ASSERT_EQ(keeping.shownAtFrameEnds()[i], everyFrame.shownAtFrameEnds()[i]) << "frame " << i;
  }
  // Standing still, paused, and the end of the coast repeat frames.
  EXPECT_LT(keeping.framesShown(), frames - 20);
}

// quit and exit typed in the window's console end the live run at once, as closing it does.
TEST(LiveConsoleLine, QuitAndExitCloseTheWindow) {
  for (const char* word : {"quit", "exit"}) {
    SCOPED_TRACE(word);
    test::PluginFixture fixture;
    sim::Simulator simulator(fixture.host, nullptr, sim::Options{});
    ASSERT_TRUE(simulator.runScript("turn_mode free", "setup.vsim").ok());
    test::ScratchFolder scratch{"velkor_live_quit_"};
    sim::LiveOptions options;
    options.pictureDir = scratch.path().string();
    ScriptedWindow window;
    window.press(UiKey::Backquote).type(word).press(UiKey::Return).idle(30);
    sim::LiveSession session(simulator, window, options);
    session.run();
    // The frame before the loop and the two that open the console and type; the line's frame
    // ends the run before it is drawn, and none of the 30 after runs.
    EXPECT_EQ(session.frames(), 3u);
  }
}

// A call into a plugin that throws in the live window (a hook while the car drives, a drawable,
// the --try-again line, a line typed in the window's console) stops the plugin and ends the
// run at once, as it ends a script.
TEST(LivePluginFailure, AThrowAnywhereEndsTheLiveRun) {
  enum class Place { Hook, Drawable, TryAgain, TypedLine };
  struct Case {
    const char* name;
    Place place;
  };
  const Case cases[] = {{"hook", Place::Hook},
                        {"drawable", Place::Drawable},
                        {"try again", Place::TryAgain},
                        {"typed line", Place::TypedLine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PluginFixture fixture;
    sim::Simulator simulator(fixture.host, nullptr, sim::Options{});
    ASSERT_TRUE(simulator.runScript("turn_mode free", "setup.vsim").ok());
    Velkor::Host& host = fixture.host;
    const int thrower = host.addModule("thrower");
    const auto fail = [] { throw std::runtime_error("thrown on purpose"); };
    host.console().registerNotifier(
        thrower, "throw_now", [fail](std::vector<std::string>) { fail(); }, "", 0);
    test::ScratchFolder scratch{"velkor_live_failure_"};
    sim::LiveOptions options;
    options.pictureDir = scratch.path().string();
    options.tryAgain = "throw_now";
    ScriptedWindow window;
    window.idle(3);
    switch (c.place) {
      case Place::Hook:
        host.hooks().hook(thrower, Velkor::kVehicleInputEvent,
                          [fail](const std::string&) { fail(); });
        break;
      case Place::Drawable:
        window.idle(1);  // the first frame is drawn before the loop: it ends there
        host.drawables().add(thrower, [fail](CanvasWrapper) { fail(); });
        break;
      case Place::TryAgain:
        window.press(UiKey::R);
        break;
      case Place::TypedLine:
        window.press(UiKey::Backquote).type("throw_now").press(UiKey::Return);
        break;
    }
    window.idle(30);
    sim::LiveSession session(simulator, window, options);
    session.run();
    EXPECT_TRUE(session.pluginFailed());
    EXPECT_LT(session.frames(), 10u) << "the run goes no further";
    host.removeModule(thrower);
  }
}

// A frame that comes so late that the game would run more ticks than the catch-up cap allows
// is a late frame, counted once and said in the summary; the start-up frames (window and
// fonts) are not counted, however long they take.
TEST_F(LiveLoop, LateFramesAreCountedAfterStartUpAndSaidInTheSummary) {
  setUp("turn_mode free\nsim_car 0 0 17 0");
  using std::chrono::milliseconds;
  ScriptedWindow window;
  window.idle(1).stall(milliseconds(400)).idle(20).stall(milliseconds(500)).idle(5);
  const std::uint64_t before = ticks();
  run(window);
  EXPECT_EQ(session->lateFrames(), 1u);
  // 500 ms is 60 ticks due at once; 12 run, the rest is skipped, in the start-up stall too.
  const std::string summary = session->summary();
  EXPECT_NE(summary.find("; 1 late frame (over 100 ms: the game skipped 51 ticks)"),
            std::string::npos)
      << summary;
  // The loop's first frame starts the clock; of the 27 after it, the two late ones run 12.
  EXPECT_EQ(ticks() - before, 25u * ScriptedWindow::kTicksPerFrame + 2u * 12u);
}

// A plugin's frame of more marks than the window paints: the window goes on showing frames,
// paints the marks within the limit and the host's own text over them, leaves out those
// beyond, and says so once.
TEST_F(LiveLoop, AFrameBeyondWhatTheWindowPaintsIsPaintedInPartAndSaidOnce) {
  setUp("turn_mode free");
  const int module = fixture.host.addModule("huge");
  std::uint64_t drawn = 0;
  fixture.host.drawables().add(module, [&drawn](CanvasWrapper canvas) {
    ++drawn;
    canvas.SetColor(255, 255, 0, 255);
    for (std::uint64_t i = 0; i < sim::kMaxPictureMarks; ++i) {
      const int x = 300 + static_cast<int>(i % 200);
      canvas.DrawLine({x, 200}, {x + 1, 200});
    }
    // Beyond the limit: a magenta box.
    canvas.SetColor(255, 0, 255, 255);
    canvas.SetPosition({300, 250});
    canvas.FillBox({40, 40});
  });
  ScriptedWindow window;
  window.idle(6);
  ::testing::internal::CaptureStderr();
  run(window);
  const std::string said = ::testing::internal::GetCapturedStderr();
  fixture.host.removeModule(module);
  EXPECT_EQ(session->frames(), 7u);
  EXPECT_EQ(drawn, 7u);
  const std::string notice =
      "velkor-sim: a frame drew 100001 lines, boxes and texts: the window paints the first "
      "100000 of a frame (the trace keeps them all)\n";
  EXPECT_NE(said.find(notice), std::string::npos) << said;
  EXPECT_EQ(said.find(notice), said.rfind(notice)) << said;
  const std::vector<unsigned char>& picture = window.lastPicture();
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * window.width() + x) * 4;
    std::uint32_t value = 0;
    std::memcpy(&value, picture.data() + i, 4);
    return value & 0xffffffu;
  };
  ASSERT_EQ(picture.size(), static_cast<std::size_t>(window.width()) * window.height() * 4);
  EXPECT_EQ(at(350, 200), 0xffff00u);
  EXPECT_NE(at(320, 270), 0xff00ffu);
}

// A live drive's report keeps the frames the window showed, as a script's keeps its frames:
// the turn the window's graph shows is found, with the ticks its caption says.
TEST_F(LiveLoop, TheReportKeepsTheFramesTheWindowShowed) {
  setUp("turn_mode free\nsim_car 0 0 17 0\nsim_ball 3000 4000 92.75");
  sim::DriveRecorder report(640, 360);
  report.setProfile(&simulator.profile().report);  // Corvane's: its turns by their caption
  simulator.game().setReport(&report);
  ScriptedWindow window;
  window.hold({DriveKey::W}, 10).hold({DriveKey::W, DriveKey::D}, 30).hold({DriveKey::W}, 15);
  run(window);
  simulator.game().setReport(nullptr);
  ASSERT_EQ(caption(), "DrawString \"Total # ticks: 128\"");
  EXPECT_GE(report.distinctFrames(), 2u);  // before the turn, and its graph
  ASSERT_EQ(report.turns().size(), 1u);
  EXPECT_EQ(report.turns()[0].ticks, 128u);
}

}  // namespace

namespace {

// Two tries of the drill, by held keys: the first passes; after R the second is under way and
// the window shows the first as its ghost, aligned at the drill's start, at the same tick.
TEST_F(LiveLoop, TheSecondTryOfTheDrillShowsTheFirstAsItsGhost) {
  setUp("turn_clear_exercise\nturn_fixed_freeze 1\nturn_mode fixed");
  ScriptedWindow window(640, 360);
  window.idle(1);
  passTheDrill(window, UiKey::Other);
  window.idle(2).press(UiKey::R).idle(5).hold({DriveKey::W}, 20);
  run(window);
  const sim::TryLog& log = simulator.tries();
  ASSERT_EQ(log.tries().size(), 1u);
  const sim::Try& first = log.tries()[0];
  EXPECT_EQ(first.result, sim::TryResult::passed);
  ASSERT_TRUE(first.number.has_value());
  ASSERT_NE(log.current(), nullptr);
  // Standing still after R (five frames) is not part of the try: it started at the car's
  // first move, within the first frame of W.
  EXPECT_LE(log.current()->ticks, 20u * ScriptedWindow::kTicksPerFrame);
  EXPECT_GT(log.current()->ticks, 19u * ScriptedWindow::kTicksPerFrame);
  ASSERT_EQ(session->ghost(), &first);
  EXPECT_EQ(session->ghostChoice(), sim::GhostChoice::best);
  // Both tries start where the drill puts the car: the ghost is not moved.
  sim::TryGhost ghost;
  ghost.choose(log, "fixed drill", sim::GhostChoice::best);
  const auto at = ghost.placement(log, simulator.game().state().car);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->tick, log.current()->ticks - 1);
  EXPECT_NEAR(at->anchor.x, first.path.front().x, 1.0f);
  EXPECT_NEAR(at->anchor.y, first.path.front().y, 1.0f);
  EXPECT_EQ(at->anchor.yaw, first.path.front().yaw);
  // The first try's line and the column of numbers.
  EXPECT_EQ(session->deltaText(), std::to_string(*first.number) + " ticks: your first, 1st of 1");
  const std::vector<std::string> column = session->triesColumn();
  ASSERT_EQ(column.size(), 1u);
  EXPECT_EQ(column[0], "try 1: " + std::to_string(*first.number) + " ticks (best)");

  // G steps through the last try, none, and the best again.
  struct Case {
    int presses;
    sim::GhostChoice choice;
    const sim::Try* shown;
  };
  for (const Case& c :
       {Case{1, sim::GhostChoice::last, &first}, Case{2, sim::GhostChoice::none, nullptr},
        Case{3, sim::GhostChoice::best, &first}}) {
    ScriptedWindow keys(640, 360);
    for (int i = 0; i < c.presses; ++i) keys.press(UiKey::G);
    keys.idle(1);
    run(keys);
    EXPECT_EQ(session->ghostChoice(), c.choice) << c.presses;
    EXPECT_EQ(session->ghost(), c.shown) << c.presses;
  }
}

}  // namespace
