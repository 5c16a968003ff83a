// The simulator's script parsing: directive lines and their refusals, and replay CSV rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "inprocess_host/support/ExactNumber.h"
#include "sim/script/CsvReplay.h"
#include "sim/script/Directives.h"

namespace {

using sim::Directive;
using sim::TickKey;

// Only for lines that must parse. A refusal is recorded as a test failure with the parser's
// message, and a default Directive comes back in place of dereferencing a failed result. Tests of
// refusals call sim::parseDirective directly.
Directive parse(const std::string& line) {
  Velkor::Result<Directive> d = sim::parseDirective(line);
  EXPECT_TRUE(d.ok()) << line << ": " << d.message();
  return d.ok() ? *d : Directive{};
}

// The next row of a replay that must hold no error: true for a row, false at the end.
bool nextRow(sim::CsvReplay& csv, sim::TickFields& fields) {
  // The caller's fields object is filled in place, so a test can pass the same one for row after
  // row.
  const Velkor::Result<bool> row = csv.next(fields);
  EXPECT_TRUE(row.ok()) << row.message();
  // An error gives false just as the end of the file does; the expectation above tells the two
  // apart. ok() has to be tested before the result is dereferenced.
  return row.ok() && *row;
}

// Blanks and tabs before the word are skipped, but sim_ must then begin it: xsim_frame contains
// the prefix and is still a console line.
TEST(SimDirectives, RecognisesDirectiveLines) {
  EXPECT_TRUE(sim::isDirective("sim_frame"));
  EXPECT_TRUE(sim::isDirective("  \tsim_x 1"));
  EXPECT_FALSE(sim::isDirective("turn_mode free"));
  EXPECT_FALSE(sim::isDirective("xsim_frame"));
  EXPECT_FALSE(sim::isDirective(""));
}

// Positions are required, while rotation and velocity are optional and stay zero when left out.
TEST(SimDirectives, PlacesCarAndBall) {
  Directive car = parse("sim_car 1.5 -2 17");
  EXPECT_EQ(car.spec->name, "sim_car");
  EXPECT_EQ(car.location.x, 1.5f);
  EXPECT_EQ(car.location.y, -2.0f);
  EXPECT_EQ(car.rotation, (Rotator{0, 0, 0}));
  car = parse("sim_car 0 0 0 16384");
  EXPECT_EQ(car.rotation, (Rotator{0, 16384, 0}));
  // The line gives yaw, pitch, roll, but Rotator is built as pitch, yaw, roll, so -5 7 +9 becomes
  // {7, -5, 9}. One leading plus sign is accepted.
  car = parse("sim_car 0 0 0 -5 7 +9");
  EXPECT_EQ(car.rotation, (Rotator{7, -5, 9}));
  EXPECT_EQ(car.velocity.x, 0.0f);
  EXPECT_EQ(car.velocity.y, 0.0f);
  // A starting velocity: its parts, or a speed along the heading (yaw 16384 is +y).
  car = parse("sim_car 0 0 17 0 vx=1500 vz=-2");
  EXPECT_EQ(car.velocity.x, 1500.0f);
  EXPECT_EQ(car.velocity.y, 0.0f);
  EXPECT_EQ(car.velocity.z, -2.0f);
  car = parse("sim_car 0 0 17 16384 speed=1000");
  // At yaw 16384, a quarter turn, the x part is 1000 times a cosine that need not come out as
  // exactly 0 in floating point, hence the tolerance.
  EXPECT_NEAR(car.velocity.x, 0.0f, 1e-3f);
  EXPECT_EQ(car.velocity.y, 1000.0f);
  // Without a yaw the heading is 0, which points along +x, so a negative speed gives -500 on x:
  // the car starts out moving backwards.
  car = parse("sim_car 0 0 17 speed=-500");
  EXPECT_EQ(car.velocity.x, -500.0f);
  // The key=value part may follow the full rotation: 0 1 2 are yaw, pitch and roll, and only then
  // comes vy.
  car = parse("sim_car 0 0 17 0 1 2 vy=3");
  EXPECT_EQ(car.rotation, (Rotator{1, 0, 2}));
  EXPECT_EQ(car.velocity.y, 3.0f);

  // Exponents are read in plain numbers too: 4e2 is 400. The three velocity parts come together or
  // not at all; a lone fourth number is refused further down.
  Directive ball = parse("sim_ball 1 2 3 4e2 -5 6");
  EXPECT_EQ(ball.spec->name, "sim_ball");
  EXPECT_EQ(ball.location.z, 3.0f);
  EXPECT_EQ(ball.velocity.x, 400.0f);
  EXPECT_EQ(ball.velocity.y, -5.0f);
}

TEST(SimDirectives, DriveAndTickInputs) {
  Directive drive = parse("sim_drive 30 steer=-0.5 boost=1");
  EXPECT_EQ(drive.spec->name, "sim_drive");
  EXPECT_EQ(drive.count, 30);
  EXPECT_EQ(drive.drive.throttle, 0.0f);  // not named: 0
  EXPECT_EQ(drive.drive.steer, -0.5f);
  EXPECT_TRUE(drive.drive.boost);
  EXPECT_FALSE(drive.drive.powerslide);

  // Unlike sim_drive, which fills unnamed inputs with 0, sim_tick keeps a record of which keys
  // were named.
  Directive tick = parse("sim_tick yaw=-32768 powerslide=0 x=3");
  EXPECT_EQ(tick.spec->name, "sim_tick");
  EXPECT_TRUE(tick.tick.has(TickKey::Yaw));
  // has() tells that the key was given, not that it is on: powerslide=0 is present with the value
  // 0.
  EXPECT_TRUE(tick.tick.has(TickKey::Powerslide));
  EXPECT_TRUE(tick.tick.has(TickKey::X));
  EXPECT_FALSE(tick.tick.has(TickKey::Y));
  EXPECT_FALSE(tick.tick.has(TickKey::Steer));
  EXPECT_EQ(tick.tick.value(TickKey::Yaw), -32768);
  EXPECT_EQ(tick.tick.value(TickKey::X), 3.0f);
}

// A short name expands to the full event name, and text that already starts with "Function" is
// kept whole, spaces included. Quotes around an argument are taken off.
TEST(SimDirectives, EventNamesAndCounts) {
  EXPECT_EQ(parse("sim_event touch").text, "Function TAGame.Car_TA.ApplyBallImpactForces");
  EXPECT_EQ(parse("sim_event countdown").text,
            "Function GameEvent_TrainingEditor_TA.Countdown.BeginState");
  EXPECT_EQ(parse("sim_event newround").text,
            "Function TAGame.GameEvent_TrainingEditor_TA.StartNewRound");
  EXPECT_EQ(parse("sim_event destroyed").text, "Function TAGame.GameEvent_Soccar_TA.Destroyed");
  EXPECT_EQ(parse("sim_event Function TAGame.Car_TA.SetVehicleInput").text,
            "Function TAGame.Car_TA.SetVehicleInput");
  EXPECT_EQ(parse("sim_event \"Function A.B\"").text, "Function A.B");
  // A missing count means one frame, whereas an explicit 0 is accepted and stays 0.
  EXPECT_EQ(parse("sim_frame").count, 1);
  EXPECT_EQ(parse("sim_frame 0").count, 0);
  EXPECT_EQ(parse("sim_png \"out dir/a.png\"").text, "out dir/a.png");
  EXPECT_TRUE(parse("sim_server on").on);
  EXPECT_FALSE(parse("sim_server off").on);
  EXPECT_EQ(parse("sim_boost 0.25").amount, 0.25f);
  EXPECT_EQ(parse("sim_boost 1").amount, 1.0f);  // a full tank, the largest value taken
}

// Guards the round trip between writer and parser: exactText must give enough digits, and the
// parser must not mistake the extremes of the float range for overflow or underflow.
TEST(SimDirectives, EveryFloatTheTraceWritesReadsBack) {
  const float values[] = {std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::denorm_min(),
                          0.1f,
                          -0.0f,
                          4096.0f,
                          1.0e-38f};
  for (float value : values) {
    const std::string text = Velkor::exactText(value);  // as sim_print and the trace write it
    SCOPED_TRACE(text);
    const Directive car = parse("sim_car " + text + " 0 0");
    // Bytes are compared because == holds between -0.0f and 0.0f and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&car.location.x, &value, sizeof value), 0) << car.location.x;
  }
}

// One refused line and a piece of the message it must produce.
struct BadLine {
  const char* line;
  const char* message;  // expected within the error
};

TEST(SimDirectives, RefusesBadLinesWithAReason) {
  // Several cases sit right at a limit. 3.4028236e38 is refused because it lies past the point
  // where rounding still gives the largest float, and -1e-50 because it would round to zero,
  // though denorm_min is accepted above. A count of 10000001 is one over the maximum. In "sim_car
  // 1 2 vx=3" the key does not stand in for the missing Z, and in "sim_car 1 2 3 4 5" a pitch
  // comes without its roll. Once a key=value word has appeared, a bare number such as the 4 after
  // vx=1 is refused.
  const BadLine cases[] = {
      {"sim_bogus 1", "unknown directive \"sim_bogus\""},
      {"sim_server", "expected sim_server on|off"},
      {"sim_server yes", "expected sim_server on|off"},
      {"sim_car 1 2", "expected sim_car X Y Z [YAW [PITCH ROLL]] [speed=F | vx=F vy=F vz=F]"},
      {"sim_car 1 2 3 0 speed=1 vx=2", "give speed or vx, vy, vz, not both"},
      {"sim_car 1 2 3 vx=1 vx=2", "key vx given twice"},
      {"sim_car 1 2 3 spin=1", "unknown key \"spin\" (expected speed, vx, vy, vz)"},
      {"sim_car 1 2 3 vx=1 4", "expected key=value, got \"4\""},
      {"sim_car 1 2 3 vy=fast", "vy: not a number"},
      {"sim_car 1 2 3 speed=inf", "speed: not a finite number"},
      {"sim_car 1 2 vx=3", "expected sim_car"},
      {"sim_car 1 2 3 4 5", "expected sim_car"},
      {"sim_car 1 y 3", "Y: not a number: \"y\""},
      {"sim_car 1 2 3 1.5", "YAW: not an integer"},
      {"sim_car 1 +-2 3", "Y: not a number"},
      {"sim_car 1 2 3 ++4", "YAW: not an integer"},
      {"sim_car 1 2 3 0 2147483648 0", "PITCH: integer out of range"},
      {"sim_ball 0 0 inf", "Z: not a finite number"},
      {"sim_ball 0 0 0 nan 0 0", "VX: not a finite number"},
      {"sim_ball 1e39 0 0", "X: number out of range"},
      {"sim_ball 1e400 0 0", "X: number out of range"},
      {"sim_ball 3.4028236e38 0 0", "X: number out of range"},
      {"sim_ball 0 1e-400 0", "Y: number out of range"},
      {"sim_ball 0 0 -1e-50", "Z: number out of range"},
      {"sim_ball 0 0 0 1", "expected sim_ball X Y Z [VX VY VZ]"},
      {"sim_drive", "expected sim_drive N"},
      {"sim_drive -1", "N: integer out of range 0..10000000"},
      {"sim_drive 10000001", "N: integer out of range"},
      {"sim_drive 99999999999999999999999", "N: integer out of range"},
      {"sim_drive 5 throttle", "expected key=value"},
      {"sim_drive 5 throttle=", "throttle: not a number"},
      {"sim_drive 5 throttle=1x", "throttle: not a number"},
      {"sim_drive 5 gear=2", "unknown key \"gear\""},
      {"sim_drive 5 boost=2", "boost: expected 0 or 1"},
      {"sim_drive 5 steer=1 steer=0", "key steer given twice"},
      {"sim_drive 5 x=1", "unknown key \"x\""},
      {"sim_tick steer=1 steer=0", "key steer given twice"},
      {"sim_tick yaw=0.5", "yaw: not an integer"},
      {"sim_tick speed=3", "unknown key \"speed\""},
      {"sim_replay", "expected sim_replay FILE"},
      {"sim_replay a b", "expected sim_replay FILE"},
      {"sim_event", "expected sim_event NAME"},
      {"sim_event kickoff", "unknown event \"kickoff\""},
      {"sim_event touch now", "unknown event \"touch now\""},
      {"sim_event countdown 2", "unknown event \"countdown 2\""},
      {"sim_event kick off", "unknown event \"kick off\""},
      {"sim_frame 1 2", "expected sim_frame [N]"},
      {"sim_frame many", "N: not an integer"},
      {"sim_print now", "expected sim_print without arguments"},
      {"sim_png", "expected sim_png FILE"},
      {"sim_png \"\"", "expected sim_png FILE"},
      {"sim_png -", "FILE: - names no file here"},
      {"sim_record -", "FILE: - names no file here"},
      {"sim_replay -", "FILE: - names no file here"},
      {"sim_autoframe", "expected sim_autoframe K"},
      {"sim_autoframe -2", "K: integer out of range"},
      {"sim_boost 1.5", "the tank is 0 to 1"},
      {"sim_boost 1.0000001", "the tank is 0 to 1"},  // the float just above 1
      {"sim_boost -0.0000001", "the tank is 0 to 1"},
      {"sim_exercise drill", "expected sim_exercise NAME VAR=VALUE"},
      {"sim_exercise \"\" mode=fixed", "expected sim_exercise NAME"},
      {"sim_exercise drill mode", "expected sim_exercise NAME"},
      {"sim_exercise drill =fixed", "expected sim_exercise NAME"},
      {"sim_exercise drill mode=fixed drill drill", "expected sim_exercise NAME"},
      {"sim_exercise drill mode=fixed judged-by=", "expected sim_exercise NAME"},
      {"sim_exercise drill mode=fixed sometimes", "expected sim_exercise NAME"},
      {"sim_exercise drill mode=fixed judged-by=freeze", "judged-by= needs drill"},
      {"sim_event \"touch", "unterminated quote"},
      {"sim_frame\x01", "control character"},
  };
  for (const BadLine& c : cases) {
    const Velkor::Result<Directive> parsed = sim::parseDirective(c.line);
    EXPECT_FALSE(parsed.ok()) << c.line;
    // A name that names no directive is unknown; everything else is a directive used wrongly.
    const Velkor::ErrorKind kind = std::string_view(c.line).starts_with("sim_bogus")
                                       ? Velkor::ErrorKind::unknown
                                       : Velkor::ErrorKind::usage;
    EXPECT_TRUE(parsed.status().is(kind)) << c.line << ": " << Velkor::kindName(parsed.kind());
    const std::string& error = parsed.message();
    EXPECT_NE(error.find(c.message), std::string::npos)
        << "line: " << c.line << "\nerror: " << error;
    // Every message names its directive, except when the line itself could not be read.
    if (error.find("unknown directive") == std::string::npos &&
        error.find("quote") == std::string::npos && error.find("control") == std::string::npos) {
      // rfind with position 0 can match only at the start, so this is a starts-with test.
      EXPECT_EQ(error.rfind("sim_", 0), 0u) << error;
    }
  }
}

TEST(SimCsvReplay, ReadsRowsInHeaderOrder) {
  sim::CsvReplay csv;
  ASSERT_TRUE(csv.open("steer, yaw ,boost\r\n\n0.5,100,1\r\n,  -7,\n").ok());
  sim::TickFields fields;
  ASSERT_TRUE(nextRow(csv, fields));
  EXPECT_EQ(csv.line(), 3);
  EXPECT_EQ(fields.value(TickKey::Steer), 0.5f);
  EXPECT_EQ(fields.value(TickKey::Yaw), 100);
  EXPECT_TRUE(fields.value(TickKey::Boost));
  EXPECT_FALSE(fields.has(TickKey::X));
  // The same fields object is used again, so this row must also clear what the last one left:
  // Steer was 0.5 and Boost was set.
  ASSERT_TRUE(nextRow(csv, fields));
  // Empty cells leave their keys out of the tick.
  EXPECT_FALSE(fields.has(TickKey::Steer));
  EXPECT_TRUE(fields.has(TickKey::Yaw));
  EXPECT_FALSE(fields.has(TickKey::Boost));
  EXPECT_EQ(fields.value(TickKey::Yaw), -7);
  EXPECT_FALSE(nextRow(csv, fields));
}

// Files from spreadsheets and other tools: a byte-order mark, CRLF line ends, and columns left
// out, which take their defaults (inputs 0 and not held; the car's own place and rotation).
TEST(SimCsvReplay, TakesByteOrderMarkCrlfAndMissingColumns) {
  sim::CsvReplay csv;
  // The escape \xBF ends at the x after it because x is no hex digit. A first column starting with
  // a to f, such as boost, would be swallowed by the escape; the literal would have to be split
  // there.
  ASSERT_TRUE(csv.open("\xEF\xBB\xBFx,yaw,boost\r\n10,200,1\r\n11,,\r\n").ok());
  sim::TickFields fields;
  ASSERT_TRUE(nextRow(csv, fields));
  EXPECT_EQ(fields.value(TickKey::X), 10.0f);
  EXPECT_EQ(fields.value(TickKey::Yaw), 200);
  EXPECT_TRUE(fields.value(TickKey::Boost));
  // An input with no column is present in every row with the value 0, which differs from an empty
  // cell in a column that exists.
  for (TickKey key : {TickKey::Throttle, TickKey::Steer, TickKey::Powerslide}) {
    EXPECT_TRUE(fields.has(key)) << static_cast<int>(key);
  }
  EXPECT_EQ(fields.value(TickKey::Throttle), 0.0f);
  EXPECT_EQ(fields.value(TickKey::Steer), 0.0f);
  EXPECT_FALSE(fields.value(TickKey::Powerslide));
  // A place or rotation part with no column stays absent, since a 0 here would be a real
  // coordinate or angle.
  for (TickKey key : {TickKey::Y, TickKey::Z, TickKey::Pitch, TickKey::Roll}) {
    EXPECT_FALSE(fields.has(key)) << static_cast<int>(key);
  }
  // The row "11,," has three cells, the last two empty.
  ASSERT_TRUE(nextRow(csv, fields));
  EXPECT_EQ(fields.value(TickKey::X), 11.0f);
  EXPECT_FALSE(fields.has(TickKey::Yaw));    // an empty cell: unchanged
  EXPECT_FALSE(fields.has(TickKey::Boost));  // likewise, though its column exists
  EXPECT_TRUE(fields.has(TickKey::Steer));
  EXPECT_FALSE(nextRow(csv, fields));
  // Only data rows count; neither the header nor the call that found the end adds one.
  EXPECT_EQ(csv.rows(), 2u);

  // A mark anywhere but at the very start is no header name.
  sim::CsvReplay late;
  // The blank first line is skipped, so the second line is taken as the header and the mark stays
  // part of its name.
  EXPECT_FALSE(late.open("\n\xEF\xBB\xBFx\n1\n").ok());
}

// A CSV text, the line number the reader must stand at once it has refused it, counted from 1, and
// a piece of the expected message.
struct BadCsv {
  const char* text;
  int line;
  const char* message;
};

TEST(SimCsvReplay, RefusesBadHeadersAndRowsWithTheirLine) {
  const BadCsv cases[] = {
      {"", 1, "empty CSV"},
      {"\n\n", 2, "empty CSV"},
      {"x,speed\n", 1, "unknown column \"speed\""},
      {"x,x\n", 1, "column x given twice"},
      {"x,y\n1,2\n3\n", 3, "expected 2 cells, got 1"},
      {"x,y\n1,2,3\n", 2, "more than 2 cells"},
      {"x,steer\n1,2\n1,abc\n", 3, "steer: not a number"},
      {"boost\n2\n", 2, "boost: expected 0 or 1"},
      {"yaw\n1e3\n", 2, "yaw: not an integer"},
      {"x\nnan\n", 2, "x: not a finite number"},
  };
  for (const BadCsv& c : cases) {
    sim::CsvReplay csv;
    Velkor::Status status = csv.open(c.text);
    sim::TickFields fields;
    // Header errors come from open() and row errors from next(). Both end up in status, so one
    // loop serves both: a refused header skips it, and a refused row ends it.
    while (status.ok()) {
      const Velkor::Result<bool> row = csv.next(fields);
      if (!row.ok()) status = row.status();
      // Reaching the end leaves status ok, so a text that was wrongly accepted fails the message
      // check below instead of looping for ever.
      if (row.ok() && !*row) break;
    }
    const std::string& error = status.message();
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\nerror: " << error;
    // line() is read after the failure and must still name the refused line.
    EXPECT_EQ(csv.line(), c.line) << c.text;
  }
}

}  // namespace
