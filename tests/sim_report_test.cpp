// The drive report: frames in their compact form, the turn graph's caption, and the recorder
// that keeps ticks, events and distinct frames for the page. What the page shows is checked in
// a browser (tests/browser); here, what goes into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "sim/report/Base64.h"
#include "sim/report/Deflate.h"
#include "sim/report/DriveRecorder.h"
#include "sim/report/FrameEncoding.h"
#include "sim/report/ReportPage.h"
#include "sim/report/TurnCaption.h"
#include "support/Files.h"
#include "support/Process.h"

namespace {

// The nine lines of a line three pixels wide, as the turn graph draws one.
std::vector<std::string> thickLine(int x1, int y1, int x2, int y2) {
  std::vector<std::string> lines;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      lines.push_back("DrawLine " + std::to_string(x1 + dx) + " " + std::to_string(y1 + dy) + " " +
                      std::to_string(x2 + dx) + " " + std::to_string(y2 + dy));
    }
  }
  return lines;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EncodingCase {
  const char* name;
  std::vector<std::string> lines;
  std::string json;
};

TEST(FrameEncoding, KeepsEveryCallInItsCompactForm) {
  const EncodingCase cases[] = {
      {"empty frame", {}, "[]"},
      {"colour, position, box",
       {"SetColor 255 0 10 128", "SetPosition -3 40", "FillBox 10 10"},
       "[0,255,0,10,128,1,-3,40,3,10,10]"},
      // A thick line's nine lines differ by one pixel: small differences.
      {"lines as differences",
       {"DrawLine 100 200 110 205", "DrawLine 101 200 111 205", "DrawLine -5 0 0 -5"},
       "[2,100,200,110,205,2,1,0,1,0,2,-106,-200,-111,-210]"},
      // Nine lines of a thick line are one call; the next difference is from its centre.
      {"thick lines", joined(thickLine(10, 20, 30, 40), thickLine(12, 20, 31, 40)),
       "[7,10,20,30,40,7,2,0,1,0]"},
      {"thick line then a line", joined(thickLine(10, 20, 30, 40), {"DrawLine 0 0 0 0"}),
       "[7,10,20,30,40,2,-10,-20,-30,-40]"},
      // Eight lines of nine, or nine with one end off by one, are lines one by one.
      {"thick line cut short",
       [] {
         auto lines = thickLine(10, 20, 30, 40);
         lines.pop_back();
         return lines;
       }(),
       "[2,9,19,29,39,2,0,1,0,1,2,0,1,0,1,2,1,-2,1,-2,2,0,1,0,1,2,0,1,0,1,2,1,-2,1,-2,2,0,1,0,1]"},
      {"thick line with one end off",
       [] {
         auto lines = thickLine(10, 20, 30, 40);
         lines[8] = "DrawLine 11 21 31 42";
         return lines;
       }(),
       "[2,9,19,29,39,2,0,1,0,1,2,0,1,0,1,2,1,-2,1,-2,2,0,1,0,1,2,0,1,0,1,2,1,-2,1,-2,2,0,1,0,1,2,"
       "0,"
       "1,0,2]"},
      {"texts plain and scaled",
       {"DrawString \"Total # ticks: 12\"", "DrawString \"say \\\"hi\\\" \\\\\" 1 1.5"},
       "[4,\"Total # ticks: 12\",5,\"say \\\"hi\\\" \\\\\",\"1 1.5\"]"},
      // A text cannot end the page's script early: '<' is escaped.
      {"markup in a text", {"DrawString \"</script><b>\""}, "[4,\"\\u003c/script>\\u003cb>\"]"},
      {"control characters", {"DrawString \"a\tb\""}, "[4,\"a\\u0009b\"]"},
      // Lines that would not print back the same are kept whole.
      {"projection kept whole", {"Project 1.5 -2 17 640 360"}, "[6,\"Project 1.5 -2 17 640 360\"]"},
      {"leading zero kept whole", {"SetPosition 01 2"}, "[6,\"SetPosition 01 2\"]"},
      {"missing number kept whole", {"DrawLine 1 2 3"}, "[6,\"DrawLine 1 2 3\"]"},
      {"unclosed quote kept whole", {"DrawString \"abc"}, "[6,\"DrawString \\\"abc\"]"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    sim::encodeFrame(c.lines, out);
    EXPECT_EQ(out, c.json);
  }
}

TEST(TurnCaption, ReadsTheTickCountOfAFinishedTurn) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(sim::turnTicksCaption(Lines{"SetPosition 1 2", "DrawString \"Total # ticks: 121\""}),
            121u);
  EXPECT_EQ(sim::turnTicksCaption(Lines{"DrawString \"Total # ticks: 7\" 1 1"}), std::nullopt);
  EXPECT_EQ(sim::turnTicksCaption(Lines{"DrawString \"Total # ticks: \""}), std::nullopt);
  EXPECT_EQ(sim::turnTicksCaption(Lines{"DrawString \"Total # ticks: 5x\""}), std::nullopt);
  EXPECT_EQ(sim::turnTicksCaption(Lines{}), std::nullopt);
}

// A recorder fed as the runner feeds it, with frames drawn by hand.
class DriveRecorderTest : public ::testing::Test {
 protected:
  sim::DriveRecorder drive{Velkor::ScreenProjection::forSize(1280, 720), 1280, 720};
  Velkor::CarState car;
  int draws = 0;
  std::uint64_t frameNumber = 0;

  void tickAt(float x, float y, float steer = 0.0f) {
    car.actor.location = {x, y, 17.0f};
    car.input.Steer = steer;
    drive.tick(car);
  }
  void frame(std::uint64_t digest, std::vector<std::string> texts) {
    drive.frame(++frameNumber, digest, [&](Velkor::CanvasSink& canvas) {
      ++draws;
      canvas.drawLine({1, 2}, {3, 4});
      for (const std::string& t : texts) canvas.drawString(t);
    });
  }
  std::string json() const {
    std::string out;
    drive.writeJson(out);
    return out;
  }
  // The ticks' bytes read back: x, y, yaw and speed, as written (differences).
  std::vector<std::vector<std::int64_t>> ticks() const {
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
    const std::size_t n = drive.ticks();
    EXPECT_EQ(values.size(), 4 * n);
    std::vector<std::vector<std::int64_t>> arrays;
    for (std::size_t k = 0; k < 4 && (k + 1) * n <= values.size(); ++k) {
      arrays.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(k * n),
                          values.begin() + static_cast<std::ptrdiff_t>((k + 1) * n));
    }
    return arrays;
  }
  static std::string field(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":[");
    if (at == std::string::npos) return "missing";
    const std::size_t start = at + key.size() + 4;
    return json.substr(start, json.find(']', start) - start);
  }
};

TEST_F(DriveRecorderTest, KeepsEachFrameOnceAndNotesWhereTheShownFrameChanges) {
  tickAt(0, 0);
  frame(7, {});
  tickAt(0, 0);
  frame(7, {});  // unchanged
  frame(9, {});
  frame(7, {});  // an earlier frame again: shown, not kept again
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(drive.distinctFrames(), 2u);
  // tick, frame number, distinct frame
  EXPECT_EQ(field(json(), "sh"), "0,1,0,1,3,1,1,4,0");
  EXPECT_EQ(field(json(), "fn"), "1,3");
  EXPECT_EQ(drive.encodedFrame(0), "[2,1,2,3,4]");
}

TEST_F(DriveRecorderTest, AGraphDrawnAnewIsATurnThatJustFinished) {
  for (int i = 0; i < 40; ++i) tickAt(0, static_cast<float>(i), i >= 10 && i < 20 ? 1.0f : 0.0f);
  frame(1, {"Total # ticks: 25"});
  frame(2, {"nothing"});
  frame(1, {"Total # ticks: 25"});  // shown again: the same turn
  ASSERT_EQ(drive.turns().size(), 1u);
  const sim::ReportTurn turn = drive.turns()[0];
  EXPECT_EQ(turn.end, 39u);
  EXPECT_EQ(turn.begin, 14u);
  EXPECT_EQ(turn.ticks, 25u);
  EXPECT_EQ(field(json(), "tu"), "14,39,25,0");
  // The inputs where they change: tick, throttle, steer (hundredths), flags.
  EXPECT_EQ(field(json(), "inp"), "0,0,0,0,10,0,100,0,20,0,0,0");
}

TEST_F(DriveRecorderTest, PositionsAreSecondDifferencesOfHundredths) {
  tickAt(1.0f, 0.0f);
  tickAt(2.0f, -0.5f);
  tickAt(3.0f, -1.0f);
  tickAt(3.5f, -1.0f);
  const std::vector<std::vector<std::int64_t>> arrays = ticks();
  ASSERT_EQ(arrays.size(), 4u);
  EXPECT_EQ(arrays[0], (std::vector<std::int64_t>{100, 0, 0, -50}));
  EXPECT_EQ(arrays[1], (std::vector<std::int64_t>{0, -50, 0, 50}));
  // Speed in units a second from the step between ticks, as differences.
  EXPECT_EQ(arrays[3], (std::vector<std::int64_t>{0, 134, 0, -74}));
  EXPECT_EQ(drive.ticks(), 4u);
}

TEST_F(DriveRecorderTest, LargeStepsTakeSeveralBytesAndComeBackWhole) {
  tickAt(0.0f, 0.0f);
  tickAt(-50000.5f, 70000.25f);
  const std::vector<std::vector<std::int64_t>> arrays = ticks();
  ASSERT_EQ(arrays.size(), 4u);
  EXPECT_EQ(arrays[0], (std::vector<std::int64_t>{0, -5000050}));
  EXPECT_EQ(arrays[1], (std::vector<std::int64_t>{0, 7000025}));
}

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

TEST(ReportPage, IsOnePageWithItsDataAndNothingFromOutside) {
  sim::DriveRecorder drive(Velkor::ScreenProjection::forSize(640, 360), 640, 360);
  Velkor::CarState car;
  drive.tick(car);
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

TEST(ReportPage, AFileThatCannotBeWrittenIsAnOutputError) {
  sim::DriveRecorder drive(Velkor::ScreenProjection::forSize(640, 360), 640, 360);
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
