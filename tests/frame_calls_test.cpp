// The frame digest tells frames apart by every call and every argument: two frames that differ
// in one argument anywhere are never "unchanged".
#include <gtest/gtest.h>

#include <functional>

#include "inprocess_host/canvas/FrameCalls.h"
#include "inprocess_host/canvas/CallDigest.h"

namespace {

using Draw = std::function<void(Velkor::CanvasSink&)>;

// The digest of a frame drawn onto a list that held another frame before: clearing the list
// must leave nothing of that one.
std::uint64_t digestOf(const Draw& draw) {
  Velkor::FrameCalls frame;
  frame.drawString("a frame before");
  frame.clear();
  draw(frame);
  return frame.digest();
}

struct DigestCase {
  const char* name;
  Draw first;
  Draw second;
};

TEST(FrameDigest, FramesThatDifferInOneArgumentDiffer) {
  const DigestCase cases[] = {
      {"colour", [](auto& c) { c.setColor(255, 0, 0, 255); },
       [](auto& c) { c.setColor(255, 0, 1, 255); }},
      {"colour's alpha", [](auto& c) { c.setColor(9, 9, 9, 255); },
       [](auto& c) { c.setColor(9, 9, 9, 254); }},
      {"text's horizontal scale", [](auto& c) { c.drawString("Total", 2.0f, 2.0f); },
       [](auto& c) { c.drawString("Total", 3.0f, 2.0f); }},
      {"text's vertical scale", [](auto& c) { c.drawString("Total", 2.0f, 2.0f); },
       [](auto& c) { c.drawString("Total", 2.0f, 3.0f); }},
      {"text", [](auto& c) { c.drawString("ab"); }, [](auto& c) { c.drawString("ac"); }},
      {"scaled text or plain", [](auto& c) { c.drawString("ab"); },
       [](auto& c) { c.drawString("ab", 1.0f, 1.0f); }},
      {"position",
       [](auto& c) {
         c.setPosition({1, 2});
       },
       [](auto& c) {
         c.setPosition({1, 3});
       }},
      {"line end",
       [](auto& c) {
         c.drawLine({1, 2}, {3, 4});
       },
       [](auto& c) {
         c.drawLine({1, 2}, {3, 5});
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
         c.project({1, 2, 3});
       },
       [](auto& c) {
         c.project({1, 2, 4});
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
      {"a call more",
       [](auto& c) {
         c.fillBox({1, 1});
       },
       [](auto& c) {
         c.fillBox({1, 1});
         c.fillBox({1, 1});
       }},
  };
  for (const DigestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(digestOf(c.first), digestOf(c.first));
    EXPECT_NE(digestOf(c.first), digestOf(c.second));
  }
}

}  // namespace
