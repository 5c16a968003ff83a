// The frame's list of calls: its digest tells frames apart by every call and every argument;
// a frame drawn over the frame before holds exactly its own calls, and says whether it repeats
// that one; its limits leave out what passes them; a call's text has the bytes printf gave.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "inprocess_host/canvas/FrameCalls.h"

namespace {

using Velkor::FrameCalls;
using Draw = std::function<void(Velkor::CanvasSink&)>;

// The frame's calls as the trace writes them.
std::vector<std::string> lines(const FrameCalls& frame) {
  std::vector<std::string> out;
  for (const FrameCalls::Call& call : frame.calls()) {
    out.emplace_back();
    Velkor::appendCallText(out.back(), call, frame.text(call));
  }
  return out;
}

// The digest of a frame drawn onto a list that held another frame before: that one must leave
// nothing behind.
std::uint64_t digestOf(const Draw& draw) {
  FrameCalls frame;
  frame.clear();
  frame.drawString("a frame before");
  frame.drawLine({1, 2}, {3, 4});
  frame.clear();
  draw(frame);
  return frame.digest();
}

struct DigestCase {
  const char* name;
  Draw first;
  Draw second;
};

const std::vector<DigestCase>& framesThatDifferInOneArgument() {
  static const std::vector<DigestCase> cases = {
      {"colour", [](auto& c) { c.setColor(255, 0, 0, 255); },
       [](auto& c) { c.setColor(255, 0, 1, 255); }},
      {"colour's alpha", [](auto& c) { c.setColor(9, 9, 9, 255); },
       [](auto& c) { c.setColor(9, 9, 9, 254); }},
      {"text's horizontal scale", [](auto& c) { c.drawString("Total", 2.0f, 2.0f); },
       [](auto& c) { c.drawString("Total", 3.0f, 2.0f); }},
      {"text's vertical scale", [](auto& c) { c.drawString("Total", 2.0f, 2.0f); },
       [](auto& c) { c.drawString("Total", 2.0f, 3.0f); }},
      {"scale's sign of zero", [](auto& c) { c.drawString("x", 0.0f, 1.0f); },
       [](auto& c) { c.drawString("x", -0.0f, 1.0f); }},
      {"text", [](auto& c) { c.drawString("ab"); }, [](auto& c) { c.drawString("ac"); }},
      {"text past 8 bytes", [](auto& c) { c.drawString("0123456789a"); },
       [](auto& c) { c.drawString("0123456789b"); }},
      {"text's length", [](auto& c) { c.drawString("ab"); },
       [](auto& c) { c.drawString(std::string("ab\0", 3)); }},
      {"scaled text or plain", [](auto& c) { c.drawString("ab"); },
       [](auto& c) { c.drawString("ab", 1.0f, 1.0f); }},
      {"position",
       [](auto& c) {
         c.setPosition({1, 2});
       },
       [](auto& c) {
         c.setPosition({1, 3});
       }},
      {"position or box",
       [](auto& c) {
         c.setPosition({1, 2});
       },
       [](auto& c) {
         c.fillBox({1, 2});
       }},
      {"line start",
       [](auto& c) {
         c.drawLine({1, 2}, {3, 4});
       },
       [](auto& c) {
         c.drawLine({0, 2}, {3, 4});
       }},
      {"line end",
       [](auto& c) {
         c.drawLine({1, 2}, {3, 4});
       },
       [](auto& c) {
         c.drawLine({1, 2}, {3, 5});
       }},
      {"line's ends swapped",
       [](auto& c) {
         c.drawLine({1, 2}, {3, 4});
       },
       [](auto& c) {
         c.drawLine({3, 4}, {1, 2});
       }},
      {"box",
       [](auto& c) {
         c.fillBox({4, 4});
       },
       [](auto& c) {
         c.fillBox({4, 5});
       }},
      {"projected point",
       [](auto& c) {
         static_cast<void>(c.project({1, 2, 3}));
       },
       [](auto& c) {
         static_cast<void>(c.project({1, 2, 4}));
       }},
      {"order of calls",
       [](auto& c) {
         c.setColor(1, 2, 3, 4);
         c.fillBox({1, 1});
       },
       [](auto& c) {
         c.fillBox({1, 1});
         c.setColor(1, 2, 3, 4);
       }},
      {"order of two lines",
       [](auto& c) {
         c.drawLine({1, 1}, {2, 2});
         c.drawLine({3, 3}, {4, 4});
       },
       [](auto& c) {
         c.drawLine({3, 3}, {4, 4});
         c.drawLine({1, 1}, {2, 2});
       }},
      {"a call more",
       [](auto& c) {
         c.fillBox({1, 1});
       },
       [](auto& c) {
         c.fillBox({1, 1});
         c.fillBox({1, 1});
       }},
      {"nothing or an empty text", [](auto&) {}, [](auto& c) { c.drawString(""); }},
  };
  return cases;
}

TEST(FrameCalls, FramesThatDifferInOneArgumentDiffer) {
  for (const DigestCase& c : framesThatDifferInOneArgument()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(digestOf(c.first), digestOf(c.first));
    EXPECT_NE(digestOf(c.first), digestOf(c.second));
  }
}

// Each pair drawn one after the other on one list: the second repeats the first only when it
// is the same; its calls, counts and digest are those of the second drawn on a list of its own.
TEST(FrameCalls, AFrameOverTheOneBeforeIsItsOwnAndKnowsWhetherItRepeatsIt) {
  for (const DigestCase& c : framesThatDifferInOneArgument()) {
    for (const bool same : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (same ? ", drawn again" : ", then the other"));
      const Draw& second = same ? c.first : c.second;
      FrameCalls fresh;
      fresh.clear();
      second(fresh);

      FrameCalls list;
      list.clear();
      c.first(list);
      static_cast<void>(list.digest());  // worked out for the first frame
      list.clear();
      second(list);
      EXPECT_EQ(list.repeatsPrevious(), same);
      EXPECT_EQ(lines(list), lines(fresh));
      EXPECT_EQ(list.digest(), fresh.digest());
      EXPECT_EQ(list.drewSomething(), fresh.drewSomething());
      for (std::size_t kind = 0; kind < FrameCalls::kKinds; ++kind) {
        const auto k = static_cast<FrameCalls::Kind>(kind);
        EXPECT_EQ(list.count(k), fresh.count(k)) << "kind " << kind;
      }
    }
  }
}

// Frames of random calls, each drawn over the one before (often the same, often a little
// changed), against the same frame drawn on a new list.
TEST(FrameCalls, FramesOverEachOtherHoldWhatEachDrew) {
  std::mt19937 random(35);
  std::vector<int> plan;  // a frame: codes of calls, each drawn the same way every time
  FrameCalls list;
  const auto draw = [](Velkor::CanvasSink& sink, const std::vector<int>& codes) {
    for (int code : codes) {
      const int value = code / 8;
      switch (code % 8) {
        case 0:
          sink.setColor(static_cast<std::uint8_t>(value), 1, 2, 3);
          break;
        case 1:
          sink.setPosition({value, -value});
          break;
        case 2:
        case 3:
          sink.drawLine({value, 1}, {2, value});
          break;
        case 4:
          sink.fillBox({value, value});
          break;
        case 5:
          sink.drawString(std::string(static_cast<std::size_t>(value % 20), 'a' + value % 26));
          break;
        case 6:
          sink.drawString(std::to_string(value), 1.5f, static_cast<float>(value));
          break;
        default:
          static_cast<void>(sink.project({static_cast<float>(value), 0.5f, -2.0f}));
          break;
      }
    }
  };
  for (int frame = 0; frame < 400; ++frame) {
    const std::vector<int> before = plan;
    switch (random() % 4) {
      case 0:  // the same frame
        break;
      case 1:  // one call changed
        if (!plan.empty()) plan[random() % plan.size()] = static_cast<int>(random() % 800);
        break;
      case 2:  // calls added at the end
        for (unsigned n = random() % 30; n > 0; --n)
          plan.push_back(static_cast<int>(random() % 800));
        break;
      default:  // calls dropped from the end
        plan.resize(plan.size() / 2);
        break;
    }
    SCOPED_TRACE("frame " + std::to_string(frame));
    list.clear();
    draw(list, plan);
    FrameCalls fresh;
    fresh.clear();
    draw(fresh, plan);
    ASSERT_EQ(lines(list), lines(fresh));
    EXPECT_EQ(list.repeatsPrevious(), frame > 0 && plan == before);
    EXPECT_EQ(list.digest(), fresh.digest());
    EXPECT_EQ(list.count(FrameCalls::Kind::Line), fresh.count(FrameCalls::Kind::Line));
  }
}

TEST(FrameCalls, ReplaysItsCallsOntoAnotherSink) {
  FrameCalls list;
  list.clear();
  list.setColor(1, 2, 3, 4);
  list.drawLine({1, 2}, {3, 4});
  list.drawString("x", 2.0f, 3.0f);
  static_cast<void>(list.project({1.0f, 2.0f, 3.0f}));
  FrameCalls copy;
  copy.clear();
  list.replay(copy);
  EXPECT_EQ(lines(copy), lines(list));
  EXPECT_EQ(copy.digest(), list.digest());
}

// A frame far past the limit of calls keeps the first kMaxCalls and no more memory than they
// take; the frame after it, within the limit, is whole again.
TEST(FrameCalls, AFramePastTheLimitOfCallsKeepsItsFirstCalls) {
  FrameCalls list;
  list.clear();
  constexpr int kDrawn = 5'000'000;
  for (int i = 0; i < kDrawn; ++i) list.drawLine({i, 0}, {0, i});
  const Vector2 answered = list.project({100.0f, 0.0f, 0.0f});
  EXPECT_TRUE(list.limited());
  ASSERT_EQ(list.calls().size(), FrameCalls::kMaxCalls);
  EXPECT_EQ(list.calls().back().a.x, static_cast<int>(FrameCalls::kMaxCalls) - 1);
  EXPECT_EQ(list.count(FrameCalls::Kind::Line), FrameCalls::kMaxCalls);
  EXPECT_EQ(list.count(FrameCalls::Kind::Project), 0u);
  EXPECT_EQ(answered, list.projection.project({100.0f, 0.0f, 0.0f}));  // left out, yet answered
  EXPECT_LE(list.memoryBytes(), FrameCalls::kMaxCalls * sizeof(FrameCalls::Call) + 4096);

  list.clear();
  list.drawLine({1, 1}, {2, 2});
  EXPECT_FALSE(list.limited());
  EXPECT_EQ(lines(list), std::vector<std::string>{"DrawLine 1 1 2 2"});
}

// Text past the limit is left out, and so is every call after it in the frame: what a frame
// keeps is always its first calls, in order.
TEST(FrameCalls, TextPastTheLimitIsLeftOutWithTheCallsAfterIt) {
  FrameCalls list;
  list.clear();
  const std::string half(FrameCalls::kMaxTextBytes / 2, 'x');
  list.drawString(half);
  list.drawString(half, 1.0f, 1.0f);
  EXPECT_FALSE(list.limited());
  list.drawString("!");
  list.drawLine({1, 1}, {2, 2});
  EXPECT_TRUE(list.limited());
  ASSERT_EQ(list.calls().size(), 2u);
  EXPECT_EQ(list.text(list.calls()[1]), half);
  EXPECT_LE(list.memoryBytes(), 2 * FrameCalls::kMaxTextBytes);
}

// Over many frames of texts that change, the list holds what its largest frame needed, not
// more with every frame.
TEST(FrameCalls, TextMemoryStaysBoundedOverManyFrames) {
  FrameCalls list;
  std::size_t settled = 0;
  for (int frame = 0; frame < 72'000; ++frame) {
    list.clear();
    list.setColor(255, 255, 255, 255);
    list.drawString("Total # frames: " + std::to_string(frame));
    list.drawString(std::string(static_cast<std::size_t>(frame % 64), 'z'), 2.0f, 2.0f);
    list.drawLine({frame, 0}, {0, frame});
    if (frame == 1000) settled = list.memoryBytes();
  }
  EXPECT_EQ(list.memoryBytes(), settled);
  EXPECT_EQ(list.text(list.calls()[1]), "Total # frames: 71999");
}

// Numbers in a call's text have the bytes of the printf conversions the trace always had:
// %d for points, %u for colours, %.9g for projected points, %g for scales (as the C library of
// Linux writes them).
TEST(FrameCalls, NumbersInACallsTextAreThoseOfPrintf) {
  const auto printed = [](const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return std::string(text);
  };
  const auto textOf = [](const std::function<void(FrameCalls&)>& draw) {
    FrameCalls list;
    list.clear();
    draw(list);
    return lines(list).at(0);
  };
  for (const int value : {0, 1, -1, 9, 10, 99, 100, -12345, 1 << 30, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(textOf([&](FrameCalls& c) {
                c.drawLine({value, ~value}, {value / 3, 7});
              }),
              printed("DrawLine %d %d %d %d", value, ~value, value / 3, 7));
    EXPECT_EQ(textOf([&](FrameCalls& c) {
                c.fillBox({value, 0});
              }),
              printed("FillBox %d %d", value, 0));
  }
  EXPECT_EQ(textOf([](FrameCalls& c) { c.setColor(0, 9, 100, 255); }), "SetColor 0 9 100 255");

  std::vector<float> floats = {0.0f,
                               -0.0f,
                               1.0f,
                               0.1f,
                               -2.5f,
                               1e-5f,
                               1e-4f,
                               123456.7f,
                               1234567.0f,
                               1e20f,
                               16777216.0f,
                               FLT_MAX,
                               -FLT_MAX,
                               FLT_MIN,
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               -std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 random(39);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 2000; ++i) floats.push_back(std::bit_cast<float>(bits(random)));
  for (const float value : floats) {
    SCOPED_TRACE(printed("%a", static_cast<double>(value)));
    const auto wide = static_cast<double>(value);
    // A NaN keeps its sign, as glibc's printf writes it, on every system (Windows' printf
    // drops it).
    const auto number = [&](const char* pattern) {
      if (std::isnan(value)) return std::string(std::signbit(value) ? "-nan" : "nan");
      return printed(pattern, wide);
    };
    FrameCalls list;
    list.clear();
    const Vector2 screen = list.project({value, 0.5f, value});
    EXPECT_EQ(lines(list).at(0), "Project " + number("%.9g") + " 0.5 " + number("%.9g") +
                                     printed(" %d %d", screen.x, screen.y));
    EXPECT_EQ(textOf([&](FrameCalls& c) { c.drawString("t", value, 2.0f); }),
              "DrawString \"t\" " + number("%g") + " 2");
  }
}

TEST(FrameCalls, QuotesAndBackslashesInTextAreEscaped) {
  FrameCalls list;
  list.clear();
  list.drawString("say \"hi\" \\ bye");
  EXPECT_EQ(lines(list).at(0), R"(DrawString "say \"hi\" \\ bye")");
}

}  // namespace
