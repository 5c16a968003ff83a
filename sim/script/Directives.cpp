// The table of the simulator's directives: each row's parser, action and answer.
#include "sim/script/Directives.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/console/ConsoleLine.h"
#include "inprocess_host/support/ExactNumber.h"
#include "sim/game/CarModel.h"
#include "sim/script/ScriptNumbers.h"
#include "sim/script/Simulator.h"

namespace sim {
namespace {

// Splits key=value; false when there is no '='.
bool splitKeyValue(std::string_view word, std::string_view& key, std::string_view& value) {
  // The first '=' splits, so "a=b=c" gives the key "a" and the value "b=c", and either side may be
  // empty. Both are views into word, and neither is touched when there is no '='.
  const auto equals = word.find('=');
  if (equals == std::string_view::npos) return false;
  key = word.substr(0, equals);
  value = word.substr(equals + 1);
  return true;
}

using Words = DirectiveWords;
using Velkor::fail;
using Velkor::Status;

// The caller must have checked that the words first to first + 2 exist. An error carries the name
// of the component at fault, and the components before it may already be stored in out.
Status parseVector(const Words& w, std::size_t first, const char* const names[3], Vector& out) {
  float* fields[3] = {&out.x, &out.y, &out.z};
  for (std::size_t i = 0; i < 3; ++i) {
    if (Status s = parseFloat(w[first + i], *fields[i]); !s)
      return s.prefixed(std::string(names[i]) + ": ");
  }
  return {};
}

// Just the exact words "on" and "off" are taken.
Status parseServer(const Words& w, Directive& d) {
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
    return fail(Velkor::ErrorKind::usage, "expected sim_server on|off");
  d.on = w[1] == "on";
  return {};
}

constexpr const char* kCarUsage =
    "expected sim_car X Y Z [YAW [PITCH ROLL]] [speed=F | vx=F vy=F vz=F]";

// sim_car's keys after its place and angles: a speed along the heading, or the velocity's
// parts (those not given are 0), not both.
Status parseCarVelocity(const Words& w, std::size_t first, Directive& d) {
  // Cleared first, so that velocity parts not given are 0 and a car without any key stands still.
  d.velocity = {};
  float speed = 0.0f;
  // One bit a key: 1 speed, 2 vx, 4 vy, 8 vz. The bits catch a key given twice and, after the
  // loop, speed mixed with the parts.
  unsigned seen = 0;
  for (std::size_t i = first; i < w.size(); ++i) {
    std::string_view key, value;
    if (!splitKeyValue(w[i], key, value))
      return fail(Velkor::ErrorKind::usage, "expected key=value, got " + quoted(w[i]));
    float* field = nullptr;
    unsigned bit = 0;
    if (key == "speed") {
      field = &speed;
      bit = 1;
    } else if (key == "vx") {
      field = &d.velocity.x;
      bit = 2;
    } else if (key == "vy") {
      field = &d.velocity.y;
      bit = 4;
    } else if (key == "vz") {
      field = &d.velocity.z;
      bit = 8;
    } else {
      return fail(Velkor::ErrorKind::usage,
                  "unknown key " + quoted(key) + " (expected speed, vx, vy, vz)");
    }
    // The value is read before the test for a repeated key, so a repeated key with a bad value
    // reports the value.
    if (Status s = parseFloat(value, *field).prefixed(std::string(key) + ": "); !s) return s;
    if (seen & bit)
      return fail(Velkor::ErrorKind::usage, "key " + std::string(key) + " given twice");
    seen |= bit;
  }
  // Bit 1 with any other bit set means both forms were used: speed and vx give 3.
  if ((seen & 1) != 0 && seen != 1)
    return fail(Velkor::ErrorKind::usage, "give speed or vx, vy, vz, not both");
  // This reads the yaw, so parseCar must have filled in d.rotation before it calls this function.
  if ((seen & 1) != 0) d.velocity = velocityAlongHeading(d.rotation.yaw, speed);
  return {};
}

Status parseCar(const Words& w, Directive& d) {
  std::size_t placeWords = 1;  // the name, then the words before the first key=value
  while (placeWords < w.size() && w[placeWords].find('=') == std::string::npos) ++placeWords;
  // The count includes the directive's own name: 4 is X Y Z, 5 adds YAW and 7 adds PITCH and ROLL
  // as well. 6 would be a PITCH without its ROLL and is refused.
  if (placeWords != 4 && placeWords != 5 && placeWords != 7) {
    return fail(Velkor::ErrorKind::usage, kCarUsage);
  }
  static const char* const names[3] = {"X", "Y", "Z"};
  if (Status s = parseVector(w, 1, names, d.location); !s) return s;
  // Angles not given are 0, not the car's present ones.
  d.rotation = {};
  if (placeWords >= 5) {
    if (Status s = parseInt32(w[4], d.rotation.yaw).prefixed("YAW: "); !s) return s;
  }
  if (placeWords == 7) {
    if (Status s = parseInt32(w[5], d.rotation.pitch).prefixed("PITCH: "); !s) return s;
    if (Status s = parseInt32(w[6], d.rotation.roll).prefixed("ROLL: "); !s) return s;
  }
  // From here on each word must be key=value, so a plain number after the first key is an error.
  return parseCarVelocity(w, placeWords, d);
}

Status parseBall(const Words& w, Directive& d) {
  // The name and three numbers, or the name and six: a velocity comes whole or not at all.
  if (w.size() != 4 && w.size() != 7)
    return fail(Velkor::ErrorKind::usage, "expected sim_ball X Y Z [VX VY VZ]");
  static const char* const names[3] = {"X", "Y", "Z"};
  static const char* const velocityNames[3] = {"VX", "VY", "VZ"};
  if (Status s = parseVector(w, 1, names, d.location); !s) return s;
  // Without VX VY VZ the ball is put down at rest, whatever its speed was before.
  d.velocity = {};
  if (w.size() == 7) return parseVector(w, 4, velocityNames, d.velocity);
  return {};
}

// Shared by sim_drive and sim_frame, whose argument is called N in both. 0 is a valid count and
// makes their loops do nothing.
Status parseCount(std::string_view text, std::int64_t& out) {
  return parseInteger(text, 0, kMaxRepeat, out).prefixed("N: ");
}

Status parseDrive(const Words& w, Directive& d) {
  if (w.size() < 2) {
    return fail(Velkor::ErrorKind::usage,
                "expected sim_drive N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]");
  }
  if (Status s = parseCount(w[1], d.count); !s) return s;
  // Inputs not named take the defaults of the drive input and are not carried over from an earlier
  // sim_drive.
  d.drive = {};
  // One bit a key, to catch repeats: "sim_drive 120 throttle=1 boost=1" ends with the count at 120
  // and seen at 1 + 4 = 5.
  unsigned seen = 0;
  for (std::size_t i = 2; i < w.size(); ++i) {
    std::string_view key, value;
    if (!splitKeyValue(w[i], key, value))
      return fail(Velkor::ErrorKind::usage, "expected key=value, got " + quoted(w[i]));
    unsigned bit = 0;
    // Each branch leaves its outcome here, so the key's name is put before an error in one place
    // below.
    Velkor::Status e;
    if (key == "throttle") {
      bit = 1;
      e = parseFloat(value, d.drive.throttle);
    } else if (key == "steer") {
      bit = 2;
      e = parseFloat(value, d.drive.steer);
    } else if (key == "boost") {
      bit = 4;
      e = parseFlag(value, d.drive.boost);
    } else if (key == "powerslide") {
      bit = 8;
      e = parseFlag(value, d.drive.powerslide);
    } else {
      return fail(Velkor::ErrorKind::usage,
                  "unknown key " + quoted(key) + " (expected throttle, steer, boost, powerslide)");
    }
    if (Status s = e.prefixed(std::string(key) + ": "); !s) return s;
    if (seen & bit)
      return fail(Velkor::ErrorKind::usage, "key " + std::string(key) + " given twice");
    seen |= bit;
  }
  return {};
}

// The keys come from the table of tick columns, the same names a replay CSV has in its header. No
// key is required: a bare sim_tick parses to an empty set of fields.
Status parseTick(const Words& w, Directive& d) {
  d.tick = {};
  for (std::size_t i = 1; i < w.size(); ++i) {
    std::string_view name, value;
    if (!splitKeyValue(w[i], name, value))
      return fail(Velkor::ErrorKind::usage, "expected key=value, got " + quoted(w[i]));
    const TickColumn* column = findTickColumn(name);
    if (column == nullptr) {
      return fail(Velkor::ErrorKind::usage,
                  "unknown key " + quoted(name) + " (expected " + tickKeyList() + ")");
    }
    const TickKey key = column->key;
    // Asked before parseTickValue writes to d.tick, because the same fields serve as the record of
    // the keys seen so far.
    if (d.tick.has(key))
      return fail(Velkor::ErrorKind::usage, "key " + std::string(name) + " given twice");
    if (Status s = parseTickValue(key, value, d.tick).prefixed(std::string(name) + ": "); !s)
      return s;
  }
  return {};
}

// The one FILE argument of sim_replay, sim_record and sim_png.
Status parseFile(const Words& w, Directive& d) {
  // sim_profile uses this parser too. The usage text is looked up by the word that was typed, so
  // one parser can serve several rows of the table, and the bare name is the fallback when no row
  // matches.
  if (w.size() != 2 || w[1].empty()) {
    const DirectiveSpec* spec = findDirective(w.front());
    return fail(Velkor::ErrorKind::usage,
                "expected " + (spec != nullptr ? directiveUsage(*spec) : w.front() + " FILE"));
  }
  // Standard input and output are not files here; a file of that name is "./-".
  if (w[1] == "-") return fail(Velkor::ErrorKind::usage, "FILE: - names no file here (use ./-)");
  // The "off" of sim_record passes through as an ordinary text; this parser does not treat it
  // apart.
  d.text = w[1];
  return {};
}

Status parseEvent(const Words& w, Directive& d) {
  if (w.size() < 2) return fail(Velkor::ErrorKind::usage, "expected sim_event NAME");
  // A full name may be written without quotes: its words joined by single blanks.
  std::string name = w[1];
  for (std::size_t i = 2; i < w.size(); ++i) name += " " + w[i];
  // The short names become the host's full event names here, so runEvent can fire d.text as it
  // stands. They are compared with the joined text, so "touch" followed by another word is no
  // longer the short name.
  if (name == "countdown") {
    d.text = Velkor::kTrainingCountdownEvent;
  } else if (name == "newround") {
    d.text = Velkor::kTrainingNewRoundEvent;
  } else if (name == "touch") {
    d.text = Velkor::kBallImpactEvent;
  } else if (name == "destroyed") {
    // A name with a dot is taken as a full one without a check that such an event exists; a name
    // without a dot that is none of the four is refused as a likely slip.
    d.text = Velkor::kGameEventDestroyedEvent;
  } else if (name.find('.') != std::string::npos) {
    d.text = std::move(name);  // full names are Class.Function
  } else {
    return fail(Velkor::ErrorKind::usage,
                "unknown event " + quoted(name) +
                    " (expected countdown, newround, touch, destroyed or a full event name)");
  }
  return {};
}

Status parseFrame(const Words& w, Directive& d) {
  if (w.size() > 2) return fail(Velkor::ErrorKind::usage, "expected sim_frame [N]");
  // The default stands when N is absent and is overwritten when it is given.
  d.count = 1;
  return w.size() == 2 ? parseCount(w[1], d.count) : Status();
}

Status parseAutoFrame(const Words& w, Directive& d) {
  if (w.size() != 2) return fail(Velkor::ErrorKind::usage, "expected sim_autoframe K");
  // This does not go through parseCount because its argument is called K in errors. 0 is accepted
  // and turns automatic frames off.
  return parseInteger(w[1], 0, kMaxRepeat, d.count).prefixed("K: ");
}

// The two optional words may come in either order, so they are told apart by what they say and not
// by their place.
Status parseExercise(const Words& w, Directive& d) {
  const auto usage = [] {
    return fail(Velkor::ErrorKind::usage,
                "expected sim_exercise NAME VAR=VALUE [drill] [judged-by=VAR]");
  };
  if (w.size() < 3 || w.size() > 5 || w[1].empty()) return usage();
  d.exercise = {};
  d.exercise.name = w[1];
  std::string_view variable;
  std::string_view value;
  // The variable must have a name, but "VAR=" with an empty value is accepted: the exercise then
  // runs while the variable is empty.
  if (!splitKeyValue(w[2], variable, value) || variable.empty()) return usage();
  d.exercise.variable = variable;
  d.exercise.value = value;
  for (std::size_t i = 3; i < w.size(); ++i) {
    std::string_view key;
    std::string_view judge;
    // The test that drill is not set yet sends a second "drill" on to the usage error, since it
    // has no '=' either. The test on judgedBy does the same for a second judged-by=.
    if (w[i] == "drill" && !d.exercise.drill) {
      d.exercise.drill = true;
    } else if (splitKeyValue(w[i], key, judge) && key == "judged-by" && !judge.empty() &&
               d.exercise.judgedBy.empty()) {
      d.exercise.judgedBy = judge;
    } else {
      return usage();
    }
  }
  // Tested after the loop, because judged-by= may be written before drill.
  if (!d.exercise.judgedBy.empty() && !d.exercise.drill) {
    return fail(Velkor::ErrorKind::usage, "judged-by= needs drill: only a drill is judged");
  }
  return {};
}

// The words from first on, joined by single blanks: a text may be written without quotes.
std::string joinedFrom(const Words& w, std::size_t first) {
  std::string text;
  // With first at or past the end of the words the text is empty.
  for (std::size_t i = first; i < w.size(); ++i) {
    if (i > first) text += " ";
    text += w[i];
  }
  return text;
}

Status parseCaption(const Words& w, Directive& d) {
  if (w.size() < 3 || w[1].empty())
    return fail(Velkor::ErrorKind::usage, "expected sim_caption NAME PATTERN");
  // The name is one word, so a name with blanks needs quotes; everything after it belongs to the
  // pattern.
  d.text = w[1];
  Velkor::Result<CaptionPattern> pattern = CaptionPattern::parse(joinedFrom(w, 2));
  if (!pattern) return pattern.status();
  d.caption = std::move(*pattern);
  return {};
}

// "none", or input names joined by '+': boost, powerslide, steer.
Status parseInputs(std::string_view text, std::uint8_t& out) {
  // Zero is the answer for "none", a colour for ticks without any of the three inputs held. The
  // bits of the names are added to it: "boost+steer" gives kPathBoost and kPathSteer together.
  out = 0;
  if (text == "none") return {};
  while (true) {
    const std::size_t plus = text.find('+');
    const std::string_view name = text.substr(0, plus);
    std::uint8_t bit = 0;
    if (name == "boost") {
      bit = kPathBoost;
    } else if (name == "powerslide") {
      bit = kPathPowerslide;
    } else if (name == "steer") {
      bit = kPathSteer;
    } else {
      // An empty name ends here as well, so "boost+" and "+steer" are errors. So is "none+boost",
      // because "none" is understood just as the whole text.
      return fail(
          Velkor::ErrorKind::usage,
          "INPUTS: expected none or boost, powerslide, steer joined by +, got " + quoted(name));
    }
    if ((out & bit) != 0)
      return fail(Velkor::ErrorKind::usage, "INPUTS: " + std::string(name) + " given twice");
    out |= bit;
    // Without a further '+' the name just read was the last one, and substr took all that
    // remained.
    if (plus == std::string_view::npos) return {};
    text.remove_prefix(plus + 1);
  }
}

Status parsePathColour(const Words& w, Directive& d) {
  // The name, INPUTS, three channels and at least one word of the label make 6.
  if (w.size() < 6)
    return fail(Velkor::ErrorKind::usage, "expected sim_path_colour INPUTS R G B LABEL");
  d.colour = {};
  if (Status s = parseInputs(w[1], d.colour.inputs); !s) return s;
  static const char* const names[3] = {"R: ", "G: ", "B: "};
  for (std::size_t i = 0; i < 3; ++i) {
    std::int64_t channel = 0;
    if (Status s = parseInteger(w[2 + i], 0, 255, channel).prefixed(names[i]); !s) return s;
    // The cast loses nothing, as parseInteger has held the channel to 0 to 255.
    d.colour.rgb[i] = static_cast<std::uint8_t>(channel);
  }
  d.colour.label = joinedFrom(w, 5);
  // A label word is there by the count above, but a quoted empty one leaves the label empty.
  if (d.colour.label.empty()) return fail(Velkor::ErrorKind::usage, "LABEL: empty");
  return {};
}

Status parseText(const Words& w, Directive& d) {
  if (w.size() < 3) return fail(Velkor::ErrorKind::usage, "expected sim_text KEY TEXT");
  // This is a pointer to a member of ProfileTexts, not a text: it says which of the profile's
  // texts runText will set. It is null for an unknown key and is refused here, so runText uses it
  // without a test.
  d.textKey = ProfileTexts::member(w[1]);
  if (d.textKey == nullptr) {
    return fail(Velkor::ErrorKind::usage,
                "unknown key " + quoted(w[1]) + " (expected " + ProfileTexts::keyList() + ")");
  }
  d.text = joinedFrom(w, 2);
  return {};
}

// Events joined by '+', each of those allowed: placed, exercise, ended, contact, caption.
Status parseTryEvents(std::string_view key, std::string_view text, std::uint8_t allowed,
                      std::uint8_t& out) {
  struct Name {
    std::string_view name;
    std::uint8_t bit;
  };
  static constexpr Name kNames[] = {{"placed", kTryPlaced},
                                    {"exercise", kTryExercise},
                                    {"ended", kTryEnded},
                                    {"contact", kTryContact},
                                    {"caption", kTryCaption}};
  // The bits gather here: "placed+ended" gives 1 + 4 = 5. Starting from 0 means that a second
  // start= or end= in one sim_try replaces the first.
  out = 0;
  while (true) {
    const std::size_t plus = text.find('+');
    const std::string_view name = text.substr(0, plus);
    std::uint8_t bit = 0;
    std::string expected;
    for (const Name& n : kNames) {
      // Events that are not allowed are skipped both in the match and in the list for the error,
      // so start=contact is refused with a message that names placed, exercise and ended.
      if ((n.bit & allowed) == 0) continue;
      if (n.name == name) bit = n.bit;
      expected += (expected.empty() ? "" : ", ") + std::string(n.name);
    }
    if (bit == 0) {
      return fail(Velkor::ErrorKind::usage, std::string(key) + "=: expected " + expected +
                                                " joined by +, got " + quoted(name));
    }
    if ((out & bit) != 0) {
      return fail(Velkor::ErrorKind::usage,
                  std::string(key) + "=: " + std::string(name) + " given twice");
    }
    out |= bit;
    if (plus == std::string_view::npos) return {};
    text.remove_prefix(plus + 1);
  }
}

Status parseTry(const Words& w, Directive& d) {
  const auto usage = [] {
    return fail(Velkor::ErrorKind::usage,
                "expected sim_try EXERCISE|* start=EVENTS end=EVENTS [clock=ready|moved|steer] "
                "[number=ticks|caption] [better=lower|higher] [unit=WORD]");
  };
  // The name, the exercise, start= and end= are required, which makes at least 4 words.
  if (w.size() < 4 || w[1].empty()) return usage();
  // Options left out keep the defaults of TryRule: the clock starts when ready, the number is the
  // ticks, lower is better and the unit is "ticks".
  d.tryRule = {};
  d.tryRule.exercise = w[1];
  for (std::size_t i = 2; i < w.size(); ++i) {
    std::string_view key;
    std::string_view value;
    if (!splitKeyValue(w[i], key, value)) return usage();
    if (key == "start") {
      // What may begin a try and what may end it are separate sets, so a contact or a caption
      // cannot make a try ready.
      if (Status s =
              parseTryEvents(key, value, kTryPlaced | kTryExercise | kTryEnded, d.tryRule.starts);
          !s)
        return s;
    } else if (key == "end") {
      if (Status s = parseTryEvents(key, value, kTryContact | kTryCaption, d.tryRule.ends); !s)
        return s;
    } else if (key == "clock" && (value == "ready" || value == "moved" || value == "steer")) {
      d.tryRule.clock = value == "ready"   ? TryClock::ready
                        : value == "moved" ? TryClock::moved
                                           : TryClock::steer;
    } else if (key == "number" && (value == "ticks" || value == "caption")) {
      d.tryRule.number = value == "ticks" ? TryNumber::ticks : TryNumber::caption;
    } else if (key == "better" && (value == "lower" || value == "higher")) {
      d.tryRule.lowerIsBetter = value == "lower";
    } else if (key == "unit" && !value.empty()) {
      d.tryRule.unit = value;
    } else {
      return usage();
    }
  }
  // The keys come in any order, so it shows only now whether both were given. Four words alone do
  // not prove it: one of them may be a unit=. A rule without start events would never make a try
  // ready, and one without end events has nothing that finishes it.
  if (d.tryRule.starts == 0 || d.tryRule.ends == 0) return usage();
  // TryLog passes a caption by unless the rule ends with one or a try is waiting for it, and it
  // waits just under such a rule. Without this test the tries would be kept with no number.
  if (d.tryRule.number == TryNumber::caption && (d.tryRule.ends & kTryCaption) == 0) {
    return fail(Velkor::ErrorKind::usage,
                "number=caption needs end=...caption: the caption gives the number");
  }
  return {};
}

Status parseBoost(const Words& w, Directive& d) {
  if (w.size() != 2)
    return fail(Velkor::ErrorKind::usage, "expected sim_boost F (the tank, 0 to 1)");
  if (Status s = parseFloat(w[1], d.amount); !s) return s;
  // Both ends are allowed: 0 is an empty tank and 1 a full one.
  if (d.amount < 0.0f || d.amount > 1.0f)
    return fail(Velkor::ErrorKind::usage, "the tank is 0 to 1, not " + quoted(w[1]));
  return {};
}

// The directive takes no arguments, so there is nothing to store.
Status parsePrint(const Words& w, Directive&) {
  if (w.size() != 1) return fail(Velkor::ErrorKind::usage, "expected sim_print without arguments");
  return {};
}

// The answers at a prompt.

std::string number(float value) {
  // Six significant digits are meant for reading, not for feeding back: 1234.5678 shows as
  // 1234.57. describePrint uses the exact form instead.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

// The caller chooses how a number is written: number for the short answers, an exact form for
// sim_print.
std::string vectorText(const Vector& v, std::string (*format)(float)) {
  return format(v.x) + " " + format(v.y) + " " + format(v.z);
}

// Just a count of 1 goes without the "s": "0 ticks", "1 tick", "2 ticks".
std::string plural(std::uint64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string carNow(const Game& game) {
  const Velkor::ActorState& car = game.state().car.actor;
  // The speed is the length of the whole velocity, vertical part included, so it is never
  // negative, even for a car set off backwards.
  return "car at " + vectorText(car.location, number) + ", yaw " +
         std::to_string(car.rotation.yaw) + ", speed " +
         number(std::hypot(car.velocity.x, car.velocity.y, car.velocity.z));
}

// The answer of the directives that run ticks.
std::string ticksTaken(const Directive&, const DirectiveOutcome& o) {
  // Frames are mentioned only when some were drawn: "120 ticks, 2 frames: car at ..." as against
  // "120 ticks: car at ...".
  return plural(o.ticks, "tick") + (o.frames > 0 ? ", " + plural(o.frames, "frame") : "") + ": " +
         carNow(o.game);
}

// The actions, each a call or a few on the game or the runner.

using Run = DirectiveRun;
using Outcome = DirectiveOutcome;

Status runServer(const Directive& d, Run& r) {
  r.game.setServer(d.on);
  return {};
}

Status runCar(const Directive& d, Run& r) {
  // parseCar filled in all three, zeros included, so nothing of the car's earlier angles or
  // velocity is kept.
  r.game.placeCar(d.location, d.rotation, d.velocity);
  return {};
}

Status runBall(const Directive& d, Run& r) {
  r.game.placeBall(d.location, d.velocity);
  return {};
}

Status runDrive(const Directive& d, Run& r) {
  // The same input is held for each tick. The first tick that fails ends the loop, and its error
  // says where in the script it happened; the ticks before it have been run and stay so.
  for (std::int64_t i = 0; i < d.count; ++i) {
    if (Status e = r.game.drive(d.drive); !e) return e.prefixed(r.at);
  }
  return {};
}

Status runTick(const Directive& d, Run& r) {
  return r.game.tick(d.tick).prefixed(r.at);
}

Status runReplay(const Directive& d, Run& r) {
  // The place in the script is handed on rather than put before the error here, unlike in
  // runRecord.
  return r.simulator.replay(d.text, r.scriptFile, r.at);
}

Status runRecord(const Directive& d, Run& r) {
  // "off" goes through the same call, so it is record() that tells stopping from a file name.
  return r.simulator.record(d.text, r.scriptFile).prefixed(r.at + "sim_record: ");
}

Status runEvent(const Directive& d, Run& r) {
  r.game.fireEvent(d.text);
  return {};
}

Status runFrame(const Directive& d, Run& r) {
  // As in runDrive, the first frame that fails ends the loop, and a count of 0 succeeds without
  // drawing.
  for (std::int64_t i = 0; i < d.count; ++i) {
    if (Status e = r.game.frame(); !e) return e.prefixed(r.at);
  }
  return {};
}

Status runAutoFrame(const Directive& d, Run& r) {
  r.game.setAutoFrame(d.count);
  return {};
}

Status runPrint(const Directive&, Run& r) {
  r.game.print();
  return {};
}

Status runPng(const Directive& d, Run& r) {
  return r.simulator.writePng(d.text, r.scriptFile).prefixed(r.at + "sim_png: ");
}

Status runExercise(const Directive& d, Run& r) {
  r.simulator.profile().addExercise(d.exercise);
  return {};
}

Status runProfile(const Directive& d, Run& r) {
  // As for a replay, the script's place is passed along and no prefix is added here.
  return r.simulator.readProfile(d.text, r.scriptFile, r.at);
}

Status runTry(const Directive& d, Run& r) {
  r.simulator.addTryRule(d.tryRule);
  return {};
}

Status runCaption(const Directive& d, Run& r) {
  ReportProfile& report = r.simulator.profile().report;
  // There is one finished name and one pattern, so a later sim_caption replaces both together.
  report.finishedName = d.text;
  report.caption = d.caption;
  return {};
}

Status runPathColour(const Directive& d, Run& r) {
  std::vector<PathColour>& palette = r.simulator.profile().report.palette;
  // A colour for the same set of inputs is replaced where it stands, which keeps the order of the
  // palette; a new set goes to the end. The match is on the exact set, so boost alone and
  // boost+steer are two entries.
  for (PathColour& kept : palette) {
    if (kept.inputs == d.colour.inputs) {
      kept = d.colour;
      return {};
    }
  }
  palette.push_back(d.colour);
  return {};
}

Status runText(const Directive& d, Run& r) {
  // The pointer to member picks the text to set, so a single action serves all the keys.
  r.simulator.profile().texts.*d.textKey = d.text;
  return {};
}

Status runBoost(const Directive& d, Run& r) {
  r.game.setBoost(d.amount);
  return {};
}

std::string describeServer(const Directive& d, const Outcome&) {
  return d.on ? "a game event is present" : "no game event";
}

// The answer is read from the game and not from the directive, so it tells what the car's state is
// after the action.
std::string describeCar(const Directive&, const Outcome& o) {
  const Velkor::ActorState& car = o.game.state().car.actor;
  // All three parts must be exactly 0; the slightest velocity is written out in full.
  const bool still = car.velocity.x == 0.0f && car.velocity.y == 0.0f && car.velocity.z == 0.0f;
  return "car at " + vectorText(car.location, number) + ", yaw " +
         std::to_string(car.rotation.yaw) +
         (still ? ", standing still" : ", velocity " + vectorText(car.velocity, number));
}

std::string describeBall(const Directive&, const Outcome& o) {
  const Velkor::ActorState& ball = o.game.state().ball;
  return "ball at " + vectorText(ball.location, number) + ", velocity " +
         vectorText(ball.velocity, number);
}

std::string describeRecord(const Directive& d, const Outcome&) {
  // "off" is the one text that is not a file name here, so it needs an answer of its own.
  return d.text == "off" ? "recording stopped" : "recording every tick to " + d.text;
}

std::string describeExercise(const Directive& d, const Outcome&) {
  return "the live window names the exercise \"" + d.exercise.name + "\" while " +
         d.exercise.variable + " is " + d.exercise.value;
}

std::string describeProfile(const Directive& d, const Outcome&) {
  return "read the profile " + d.text;
}

std::string describeCaption(const Directive& d, const Outcome&) {
  // The N stands where the pattern takes its number, between the fixed text before and after it.
  return "a frame first drawing \"" + d.caption.prefix() + "N" + d.caption.suffix() +
         "\" is a finished " + d.text + " of N ticks";
}

std::string describeTry(const Directive& d, const Outcome&) {
  // The "*" is put in words and any other name in quotes. With the defaults the answer ends in "is
  // kept, lower ticks better".
  return "a try of " +
         (d.tryRule.exercise == "*" ? std::string("any exercise")
                                    : "\"" + d.tryRule.exercise + "\"") +
         " is kept, " + (d.tryRule.lowerIsBetter ? "lower" : "higher") + " " + d.tryRule.unit +
         " better";
}

std::string describePathColour(const Directive& d, const Outcome&) {
  // to_string promotes the 8-bit channels to int, so they come out as numbers and not as
  // characters.
  return "the report colours the path " + std::to_string(d.colour.rgb[0]) + " " +
         std::to_string(d.colour.rgb[1]) + " " + std::to_string(d.colour.rgb[2]) + " (" +
         d.colour.label + ")";
}

std::string describeText(const Directive& d, const Outcome&) {
  return "text set: " + d.text;
}

std::string describeEvent(const Directive& d, const Outcome&) {
  return "fired " + d.text;
}

std::string describeFrame(const Directive&, const Outcome& o) {
  return "drew " + plural(o.frames, "frame");
}

std::string describeAutoFrame(const Directive& d, const Outcome&) {
  // The count cannot be negative, as parseAutoFrame starts its range at 0, so the cast for plural
  // keeps the value.
  return d.count == 0
             ? "no frames drawn by ticks"
             : "a frame after every " + plural(static_cast<std::uint64_t>(d.count), "tick");
}

std::string describePrint(const Directive&, const Outcome& o) {
  const Velkor::GameState& game = o.game.state();
  const Velkor::ActorState& car = game.car.actor;
  const Velkor::ActorState& ball = game.ball;
  // The lambda captures nothing, so it converts to the plain function pointer that vectorText
  // takes.
  const auto exact = [](float value) { return Velkor::exactText(value); };
  return "car location " + vectorText(car.location, exact) + " rotation " +
         std::to_string(car.rotation.pitch) + " " + std::to_string(car.rotation.yaw) + " " +
         std::to_string(car.rotation.roll) + " velocity " + vectorText(car.velocity, exact) +
         " movable " + (car.movable ? "1" : "0") + " boost " + exact(game.car.boostAmount) +
         " dodge " + (game.car.dodgeActive ? "1" : "0") + "; ball location " +
         vectorText(ball.location, exact) + " velocity " + vectorText(ball.velocity, exact) +
         " movable " + (ball.movable ? "1" : "0");
}

std::string describePng(const Directive& d, const Outcome& o) {
  // The game's list of written files gives the name actually used, and the newest is last; the
  // name as typed is the fallback while the list is empty.
  return "wrote " + (o.game.writtenFiles().empty() ? d.text : o.game.writtenFiles().back());
}

std::string describeBoost(const Directive&, const Outcome& o) {
  return "boost tank " + number(o.game.state().car.boostAmount);
}

}  // namespace

// A row holds the name, the arguments, the help text, the parser, the action and the answer; a
// closing true marks the profile directives. A row's parser fills in the fields of Directive that
// its action and answer read, so the three must change together. The array is static, so spans and
// row pointers taken from it stay valid.
std::span<const DirectiveSpec> directiveTable() {
  // Made on first use: sim_tick's arguments come from the table of tick columns.
  static const DirectiveSpec kDirectives[] = {
      {"sim_server", "on|off", "a game event is present (default) or absent", parseServer,
       runServer, describeServer},
      {"sim_car", "X Y Z [YAW [PITCH ROLL]] [speed=F | vx=F vy=F vz=F]",
       "put the car there, standing still or at that velocity", parseCar, runCar, describeCar},
      {"sim_ball", "X Y Z [VX VY VZ]", "put the ball there, with that velocity", parseBall, runBall,
       describeBall},
      {"sim_drive", "N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]",
       "N ticks of the car model with that input held", parseDrive, runDrive, ticksTaken},
      {"sim_tick", tickArguments(), "one tick with that car state and input, no physics", parseTick,
       runTick, ticksTaken},
      {"sim_replay", "FILE", "each row of a CSV (header: sim_tick keys) is a sim_tick", parseFile,
       runReplay, ticksTaken},
      {"sim_record", "FILE|off", "write every following tick to FILE as a replay CSV", parseFile,
       runRecord, describeRecord},
      {"sim_event", "NAME", "fire countdown, newround, touch, destroyed or a full name", parseEvent,
       runEvent, describeEvent},
      {"sim_frame", "[N]", "draw N frames (default 1)", parseFrame, runFrame, describeFrame},
      {"sim_autoframe", "K", "from now on draw a frame after every K-th tick (0: off)",
       parseAutoFrame, runAutoFrame, describeAutoFrame},
      {"sim_print", "", "write the car and the ball to the trace", parsePrint, runPrint,
       describePrint},
      {"sim_png", "FILE", "draw one frame as a picture and write it as PNG", parseFile, runPng,
       describePng},
      {"sim_exercise", "NAME VAR=VALUE [drill] [judged-by=VAR]",
       "profile: the exercise is NAME while VAR is VALUE", parseExercise, runExercise,
       describeExercise, true},
      {"sim_caption", "NAME PATTERN",
       "profile: a frame drawing PATTERN ({ticks} a number) shows a finished NAME", parseCaption,
       runCaption, describeCaption, true},
      {"sim_path_colour", "INPUTS R G B LABEL",
       "profile: the report's path colour where INPUTS (none, or boost+powerslide+steer) are held",
       parsePathColour, runPathColour, describePathColour, true},
      {"sim_text", "KEY TEXT", "profile: a text of the live window's cues (help, passed, ...)",
       parseText, runText, describeText, true},
      {"sim_try", "EXERCISE|* start=EVENTS end=EVENTS [clock=..] [number=..] [better=..]",
       "profile: what a try of EXERCISE is, where its number comes from, which is better", parseTry,
       runTry, describeTry, true},
      {"sim_profile", "FILE", "read the plugin's profile from FILE (profile directives only)",
       parseFile, runProfile, describeProfile},
      {"sim_boost", "F", "set the car's boost tank (0 to 1; it starts full)", parseBoost, runBoost,
       describeBoost},
  };
  return kDirectives;
}

const DirectiveSpec* findDirective(std::string_view name, std::span<const DirectiveSpec> table) {
  // The name must match exactly, case included, and the first row wins. The pointer leads into the
  // table passed in, so that table has to outlive it.
  for (const DirectiveSpec& spec : table) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

std::string directiveUsage(const DirectiveSpec& spec) {
  std::string usage(spec.name);
  // Without arguments no blank is added, so sim_print shows as its bare name.
  if (!spec.arguments.empty()) usage += " " + std::string(spec.arguments);
  return usage;
}

bool isDirective(std::string_view line) {
  // Just the prefix is looked at, after leading blanks and tabs. A misspelt "sim_foo" therefore
  // counts as a directive, and parseDirectiveWords reports it as unknown. A blank or empty line is
  // none.
  const auto start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start).starts_with("sim_");
}

Velkor::Result<Directive> parseDirective(std::string_view line,
                                         std::span<const DirectiveSpec> table) {
  // Quotes and blanks are dealt with by the console's own line parser, so a script line splits
  // into words as a console line does.
  const Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
  if (!parsed.error.empty()) return fail(Velkor::ErrorKind::usage, parsed.error);
  return parseDirectiveWords(parsed.words, table);
}

// This parses and does nothing to the game: the caller gets the filled Directive and finds the
// action through its spec.
Velkor::Result<Directive> parseDirectiveWords(const Words& w,
                                              std::span<const DirectiveSpec> table) {
  if (w.empty()) return fail(Velkor::ErrorKind::usage, "empty directive");
  const DirectiveSpec* spec = findDirective(w.front(), table);
  // An unknown name has an error kind of its own, which lets a caller tell it from a known
  // directive that was written wrongly.
  if (spec == nullptr)
    return fail(Velkor::ErrorKind::unknown, "unknown directive " + quoted(w.front()));
  Directive directive;
  // The directive keeps a pointer to its row, so the table must live as long as the directive
  // does.
  directive.spec = spec;
  // The parsers' messages do not name the directive; it is put in front here once for all of them,
  // as in "sim_car: YAW: ...".
  if (Status s = spec->parse(w, directive); !s) return s.prefixed(w.front() + ": ");
  return directive;
}

}  // namespace sim
