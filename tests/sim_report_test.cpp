// The drive report: frames in their compact form, captions as a profile gives them, and the
// recorder that keeps ticks, placements, events and distinct frames for the page. What the page
// shows is checked in a browser (tests/browser); here, what goes into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/canvas/FrameCalls.h"
#include "sim/files/ValidUtf8.h"
#include "sim/report/Base64.h"
#include "sim/report/CaptionPattern.h"
#include "sim/report/Deflate.h"
#include "sim/report/DriveRecorder.h"
#include "sim/report/FrameEncoding.h"
#include "sim/report/ReportPage.h"
#include "support/Files.h"
#include "support/InflateRaw.h"
#include "support/Process.h"

namespace {

using Draw = std::function<void(Velkor::CanvasSink&)>;

// The frame's calls as the host records them.
Velkor::FrameCalls framed(const Draw& draw) {
  Velkor::FrameCalls calls;
  calls.projection = Velkor::ScreenProjection::forSize(1280, 720);
  draw(calls);
  return calls;
}

std::string encoded(const Draw& draw, std::size_t maxCalls = 1000) {
  std::string out;
  sim::encodeFrame(framed(draw), maxCalls, out);
  return out;
}

struct EncodingCase {
  const char* name;
  Draw draw;
  std::string json;
};

TEST(FrameEncoding, KeepsEveryCallInItsCompactForm) {
  const EncodingCase cases[] = {
      {"empty frame", [](Velkor::CanvasSink&) {}, "[]"},
      {"colour, position, box",
       [](Velkor::CanvasSink& c) {
         c.setColor(255, 0, 10, 128);
         c.setPosition({-3, 40});
         c.fillBox({10, 10});
       },
       "[0,255,0,10,128,1,-3,40,3,10,10]"},
      // Lines drawn near each other differ by little: each is the difference from the one
      // before, whatever the plugin draws (no pattern of any plugin is a special case).
      {"lines as differences",
       [](Velkor::CanvasSink& c) {
         c.drawLine({100, 200}, {110, 205});
         c.drawLine({101, 200}, {111, 205});
         c.drawLine({-5, 0}, {0, -5});
       },
       "[2,100,200,110,205,2,1,0,1,0,2,-106,-200,-111,-210]"},
      {"texts plain and scaled",
       [](Velkor::CanvasSink& c) {
         c.drawString("Lap: 12");
         c.drawString("say \"hi\" \\", 1.0f, 1.5f);
       },
       "[4,\"Lap: 12\",5,\"say \\\"hi\\\" \\\\\",\"1 1.5\"]"},
      // A text cannot end the page's script early: '<' is escaped.
      {"markup in a text", [](Velkor::CanvasSink& c) { c.drawString("</script><b>"); },
       "[4,\"\\u003c/script>\\u003cb>\"]"},
      {"control characters", [](Velkor::CanvasSink& c) { c.drawString("a\tb"); },
       "[4,\"a\\u0009b\"]"},
      // A projection is kept as the trace writes it, with its answer.
      {"projection kept whole",
       [](Velkor::CanvasSink& c) {
         static_cast<void>(c.project({1.5f, -2.0f, 17.0f}));
       },
       "[6,\"Project 1.5 -2 17 640 359\"]"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encoded(c.draw), c.json);
  }
}

TEST(FrameEncoding, AFrameCutShortSaysSo) {
  const Draw three = [](Velkor::CanvasSink& c) {
    c.setPosition({1, 2});
    c.setPosition({3, 4});
    c.setPosition({5, 6});
  };
  EXPECT_EQ(encoded(three, 2), "[1,1,2,1,3,4,6,\"# more calls not kept\"]");
  EXPECT_EQ(encoded(three, 3), "[1,1,2,1,3,4,1,5,6]");
}

// The live window asks the frame's list whether it repeats the frame before: the very same
// calls, arguments and texts, floats bit for bit.
TEST(FrameCalls, SameCallsMeansEveryCallAndArgumentAlike) {
  const auto frame = [](float scale, const char* text, int y) {
    return framed([=](Velkor::CanvasSink& c) {
      c.setColor(1, 2, 3, 4);
      c.setPosition({5, y});
      c.drawString(text, scale, 1.0f);
    });
  };
  const Velkor::FrameCalls base = frame(1.0f, "a", 6);
  EXPECT_TRUE(base.sameCalls(frame(1.0f, "a", 6)));
  EXPECT_FALSE(base.sameCalls(frame(1.0f, "b", 6)));
  EXPECT_FALSE(base.sameCalls(frame(1.0f, "a", 7)));
  EXPECT_FALSE(frame(0.0f, "a", 6).sameCalls(frame(-0.0f, "a", 6)));
  EXPECT_FALSE(base.sameCalls(framed([](Velkor::CanvasSink&) {})));
}

TEST(CaptionPattern, ReadsTheTicksOfATextThatIsThePattern) {
  const Velkor::Result<sim::CaptionPattern> lap = sim::CaptionPattern::parse("Lap: {ticks} t");
  ASSERT_TRUE(lap);
  const struct {
    const char* text;
    std::optional<std::uint64_t> ticks;
  } cases[] = {
      {"Lap: 121 t", 121u},        {"Lap: 0 t", 0u},
      {"Lap:  t", std::nullopt},   {"Lap: 5x t", std::nullopt},
      {"Lap: -5 t", std::nullopt}, {"Lap: +5 t", std::nullopt},
      {"Lap: 5 tt", std::nullopt}, {"Lap: 99999999999999999999999 t", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lap->match(c.text), c.ticks);
  }
  // A number at either end; a pattern without {ticks}, with two, or with nothing beside it is
  // refused.
  EXPECT_EQ(sim::CaptionPattern::parse("{ticks} ticks")->match("28 ticks"), 28u);
  EXPECT_EQ(sim::CaptionPattern::parse("Total: {ticks}")->match("Total: 28"), 28u);
  for (const char* bad : {"Lap", "{ticks} and {ticks}", "{ticks}"}) {
    const Velkor::Result<sim::CaptionPattern> refused = sim::CaptionPattern::parse(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_TRUE(refused.status().is(Velkor::ErrorKind::usage)) << bad;
  }
}

// A recorder fed as the runner feeds it, with frames drawn by hand.
class DriveRecorderTest : public ::testing::Test {
 protected:
  sim::DriveRecorder drive{1280, 720};
  Velkor::CarState car;
  std::uint64_t frameNumber = 0;

  void tickAt(float x, float y, float steer = 0.0f, float speed = 0.0f) {
    car.actor.location = {x, y, 17.0f};
    car.input.Steer = steer;
    drive.tick(car, speed);
  }
  void frame(std::uint64_t digest, std::vector<std::string> texts) {
    const Velkor::FrameCalls calls = framed([&](Velkor::CanvasSink& canvas) {
      canvas.drawLine({1, 2}, {3, 4});
      for (const std::string& t : texts) canvas.drawString(t);
    });
    drive.frame(++frameNumber, digest, calls);
  }
  std::string json() const {
    std::string out;
    drive.writeJson(out);
    return out;
  }
  // The ticks' bytes read back as numbers, in the order written.
  std::vector<std::int64_t> tickNumbers() const {
    std::string bytes;
    drive.writeTicks(bytes);
    std::vector<std::int64_t> values;
    std::uint64_t v = 0;
    int shift = 0;
    for (const char c : bytes) {
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(c) & 0x7fu) << shift;
      shift += 7;
      if ((static_cast<unsigned char>(c) & 0x80u) == 0) {
        values.push_back((v & 1u) != 0 ? -static_cast<std::int64_t>(v >> 1) - 1
                                       : static_cast<std::int64_t>(v >> 1));
        v = 0;
        shift = 0;
      }
    }
    return values;
  }
  // Stream k of the tick streams (x, y, yaw, speed), n numbers each.
  std::vector<std::int64_t> tickStream(std::size_t k) const {
    const std::vector<std::int64_t> values = tickNumbers();
    const std::size_t n = drive.ticks();
    if (values.size() < (k + 1) * n) return {};
    return {values.begin() + static_cast<std::ptrdiff_t>(k * n),
            values.begin() + static_cast<std::ptrdiff_t>((k + 1) * n)};
  }
  // What follows the four tick streams: the changes of inputs, then of the shown frame.
  std::vector<std::int64_t> afterTicks() const {
    const std::vector<std::int64_t> values = tickNumbers();
    return {values.begin() + static_cast<std::ptrdiff_t>(4 * drive.ticks()), values.end()};
  }
  static std::string field(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return "missing";
    const std::size_t start = at + key.size() + 3;
    if (json[start] != '[') return json.substr(start, json.find_first_of(",}", start) - start);
    return json.substr(start + 1, json.find(']', start) - start - 1);
  }
};

TEST_F(DriveRecorderTest, KeepsEachFrameOnceAndNotesWhereTheShownFrameChanges) {
  tickAt(0, 0);
  frame(7, {});
  tickAt(0, 0);
  frame(7, {});  // unchanged
  frame(9, {});
  frame(7, {});  // an earlier frame again: shown, not kept again
  EXPECT_EQ(drive.distinctFrames(), 2u);
  EXPECT_EQ(field(json(), "ns"), "3");
  EXPECT_EQ(field(json(), "fn"), "1,3");
  // The inputs' one change (tick 0: all zero), then ticks since the last change, frame
  // numbers since the last and the distinct frame of each change of the shown frame.
  EXPECT_EQ(afterTicks(), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 1, 0, 1, 2, 1, 0, 1, 0}));
  // Each distinct frame is kept deflated, as the page inflates it.
  EXPECT_EQ(test::inflateRaw(drive.packedFrame(0)), "[2,1,2,3,4]");
}

// Without a caption in the profile, no frame is a finished turn; with one, a frame first drawn
// with it is, however the plugin words it.
TEST_F(DriveRecorderTest, ACaptionDrawnAnewIsAnItemJustFinished) {
  sim::ReportProfile profile;
  for (int i = 0; i < 40; ++i) tickAt(0, static_cast<float>(i), i >= 10 && i < 20 ? 1.0f : 0.0f);
  frame(1, {"Lap done in 25 ticks"});
  EXPECT_TRUE(drive.turns().empty());
  profile.finishedName = "lap";
  profile.caption = *sim::CaptionPattern::parse("Lap done in {ticks} ticks");
  drive.setProfile(&profile);
  frame(2, {"Lap done in 25 ticks", "something else"});
  frame(3, {"nothing"});
  frame(2, {"Lap done in 25 ticks"});  // shown again: the same lap
  ASSERT_EQ(drive.turns().size(), 1u);
  const sim::ReportTurn turn = drive.turns()[0];
  EXPECT_EQ(turn.end, 39u);
  EXPECT_EQ(turn.begin, 14u);
  EXPECT_EQ(turn.ticks, 25u);
  EXPECT_EQ(turn.frame, 1u);
  EXPECT_EQ(field(json(), "tu"), "14,39,25,1");
  EXPECT_EQ(field(json(), "finished"), "\"lap\"");
  // The inputs where they change: ticks since the change before, throttle, steer (hundredths),
  // flags.
  EXPECT_EQ(field(json(), "ni"), "3");
  const std::vector<std::int64_t> rest = afterTicks();
  EXPECT_EQ(std::vector<std::int64_t>(rest.begin(), rest.begin() + 12),
            (std::vector<std::int64_t>{0, 0, 0, 0, 10, 0, 100, 0, 10, 0, 0, 0}));
}

// A caption's number is any unsigned one, and the page's data keeps it so, never negative.
TEST_F(DriveRecorderTest, ACaptionNumberPast2To63StaysPositive) {
  sim::ReportProfile profile;
  profile.finishedName = "lap";
  profile.caption = *sim::CaptionPattern::parse("Lap done in {ticks} ticks");
  drive.setProfile(&profile);
  tickAt(0, 0);
  frame(1, {"Lap done in 18446744073709551615 ticks"});
  ASSERT_EQ(drive.turns().size(), 1u);
  EXPECT_EQ(field(json(), "tu"), "0,0,18446744073709551615,0");
}

TEST_F(DriveRecorderTest, PositionsAreSecondDifferencesOfHundredthsAndSpeedIsTheGamesOwn) {
  tickAt(1.0f, 0.0f, 0.0f, 0.0f);
  tickAt(2.0f, -0.5f, 0.0f, 134.2f);
  tickAt(3.0f, -1.0f, 0.0f, 134.2f);
  tickAt(3.5f, -1.0f, 0.0f, 60.0f);
  EXPECT_EQ(tickStream(0), (std::vector<std::int64_t>{100, 0, 0, -50}));
  EXPECT_EQ(tickStream(1), (std::vector<std::int64_t>{0, -50, 0, 50}));
  // The speed given, not one made from positions, as differences.
  EXPECT_EQ(tickStream(3), (std::vector<std::int64_t>{0, 134, 0, -74}));
  EXPECT_EQ(drive.ticks(), 4u);
}

TEST_F(DriveRecorderTest, APlacementBreaksThePathOnceBetweenTwoTicks) {
  drive.placed();  // before any tick: nothing to break
  tickAt(0.0f, 0.0f);
  tickAt(-50000.5f, 70000.25f);
  drive.placed();
  drive.placed();  // twice before the same tick: one break
  tickAt(10.0f, 10.0f);
  tickAt(11.0f, 10.0f);
  EXPECT_EQ(drive.placements(), (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(field(json(), "pl"), "2");
  // Large steps take several bytes and come back whole.
  const std::vector<std::int64_t> x = tickStream(0);
  ASSERT_EQ(x.size(), 4u);
  EXPECT_EQ(x[1], -5000050);
  EXPECT_EQ(tickStream(1)[1], 7000025);
}

// An event takes the index of the latest tick, so the contact sent after the first tick is at 0.
// Freezing and releasing are no events sent here: the recorder sees them when movable differs from
// the tick before, which is why "frozen" precedes "round" at tick 1.
TEST_F(DriveRecorderTest, KeepsContactsRoundsAndFreezes) {
  tickAt(0, 0);
  drive.event(Velkor::kBallImpactEvent);
  car.actor.movable = false;
  tickAt(0, 0);
  drive.event(Velkor::kVehicleInputEvent);  // every tick: not kept
  drive.event(Velkor::kTrainingNewRoundEvent);
  car.actor.movable = true;
  tickAt(0, 0);
  const std::string text = json();
  const std::size_t at = text.find("\"ev\":[");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(at, text.find(']', at) - at + 1),
            "\"ev\":[0,\"contact\",1,\"frozen\",1,\"round\",2,\"released\"]");
}

// The profile's part of the page: nothing without one; the palette and the judged exercise's
// name with one.
TEST_F(DriveRecorderTest, WritesTheProfilesPartForThePage) {
  EXPECT_EQ(field(json(), "pal"), "");
  EXPECT_EQ(field(json(), "judged"), "\"\"");
  sim::ReportProfile profile;
  profile.palette.push_back({sim::kPathBoost | sim::kPathSteer, {255, 0, 255}, "boost & steer"});
  profile.palette.push_back({0, {255, 255, 255}, "none"});
  profile.judgedName = "drill";
  drive.setProfile(&profile);
  std::string text = json();
  EXPECT_NE(text.find("\"pal\":[[9,255,0,255,\"boost & steer\"],[0,255,255,255,\"none\"]]"),
            std::string::npos)
      << text;
  EXPECT_EQ(field(text, "judged"), "\"drill\"");
}

TEST(ReportPage, IsOnePageWithItsDataAndNothingFromOutside) {
  sim::DriveRecorder drive(640, 360);
  Velkor::CarState car;
  drive.tick(car, 0.0f);
  const Velkor::Result<std::string> made = sim::reportPage(drive, "a <b> & c");
  ASSERT_TRUE(made.ok()) << made.message();
  const std::string& page = *made;
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("Drive report: a &lt;b&gt; &amp; c"), std::string::npos);
  std::string data;
  drive.writeJson(data);
  std::string packed;
  sim::appendBase64(sim::deflateRaw(data).value(), packed);
  EXPECT_NE(page.find("<script type=\"text/plain\" id=\"drive\">" + packed + "</script>"),
            std::string::npos);
  for (const char* marker : {"@DATA@", "@FRAMES@", "@TITLE@"}) {
    EXPECT_EQ(page.find(marker), std::string::npos) << marker;
  }
  for (const char* outside : {"http:", "https:", "<link", "src=", "@import", "url("}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
}

// Bytes that are not UTF-8 (a script's name, a plugin's text) become U+FFFD, one for each byte
// that begins no well-formed sequence; UTF-8 passes unchanged.
TEST(ValidUtf8, ReplacesEachByteThatBeginsNoCharacter) {
  const struct {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"ASCII", "drive.vsim", "drive.vsim"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a byte never in UTF-8", "\xFF", "\xEF\xBF\xBD"},
      {"a sequence cut at the end", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::validUtf8(c.in), c.out) << c.what;
}

TEST(ReportPage, IsValidUtf8WhateverTheScriptIsNamed) {
  sim::DriveRecorder drive(640, 360);
  Velkor::CarState car;
  drive.tick(car, 0.0f);
  const Velkor::Result<std::string> made = sim::reportPage(drive, "dr\xFFive\xC3.vsim");
  ASSERT_TRUE(made.ok()) << made.message();
  EXPECT_NE(made->find("Drive report: dr\xEF\xBF\xBDive\xEF\xBF\xBD.vsim"), std::string::npos);
  EXPECT_EQ(sim::validUtf8(*made), *made);
}

TEST(ReportPage, AFileThatCannotBeWrittenIsAnOutputError) {
  sim::DriveRecorder drive(640, 360);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("corvane_report_" + test::processId());
  std::filesystem::create_directories(dir);
  const std::filesystem::path blocked = dir / "file";
  test::writeText(blocked, "x");
  const Velkor::Status wrote = sim::writeReport((blocked / "r.html").string(), drive, "t");
  ASSERT_FALSE(wrote);
  EXPECT_TRUE(wrote.is(Velkor::ErrorKind::output));
  ASSERT_TRUE(sim::writeReport((dir / "r.html").string(), drive, "t"));
  EXPECT_EQ(test::readText(dir / "r.html"), sim::reportPage(drive, "t").value());
  std::filesystem::remove_all(dir);
}

}  // namespace
