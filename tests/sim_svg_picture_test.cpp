// The SVG picture, written with the standard library on every platform: a small scene makes a
// well-formed document with the field, the car, the ball and the plugin's calls (each over its
// outline), texts escaped and numbers in one format whatever the locale.
#include "sim/picture/SceneSvg.h"
#include "sim/picture/SvgWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Checks that the document is well-formed XML as this writer makes it (no comments, no CDATA):
// tags nest and close, attribute values are quoted, and text holds no bare '<' or '&'.
// Returns what is wrong, empty when nothing is.
std::string wellFormed(const std::string& xml) {
  std::vector<std::string> open;
  std::size_t i = 0;
  if (xml.rfind("<?xml ", 0) == 0) i = xml.find("?>") + 2;
  bool rootSeen = false;
  while (i < xml.size()) {
    if (xml[i] == '&') {
      const std::size_t end = xml.find(';', i);
      const std::string entity = xml.substr(i, end == std::string::npos ? 1 : end - i + 1);
      if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" &&
          entity != "&apos;") {
        return "bare & at " + std::to_string(i);
      }
      i = end + 1;
      continue;
    }
    if (xml[i] != '<') {
      if (open.empty() && xml[i] != '\n') return "text outside the root at " + std::to_string(i);
      ++i;
      continue;
    }
    // A tag: attributes in quotes; '<' never inside.
    std::size_t end = i + 1;
    bool quoted = false;
    for (; end < xml.size() && (quoted || xml[end] != '>'); ++end) {
      if (xml[end] == '"') quoted = !quoted;
      if (xml[end] == '<') return "'<' inside a tag at " + std::to_string(end);
    }
    if (end == xml.size()) return "unclosed tag at " + std::to_string(i);
    std::string tag = xml.substr(i + 1, end - i - 1);
    if (tag.front() == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return "mismatched </" + tag.substr(1);
      open.pop_back();
    } else {
      if (open.empty() && rootSeen) return "a second root element";
      rootSeen = true;
      const bool empty = tag.back() == '/';
      const std::string name = tag.substr(0, tag.find_first_of(" /"));
      if (!empty) open.push_back(name);
    }
    i = end + 1;
  }
  if (!open.empty()) return "<" + open.back() + "> never closed";
  return rootSeen ? "" : "no root element";
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

Velkor::ScreenProjection smallView() {
  Velkor::ScreenProjection projection;
  projection.width = 200;
  projection.height = 100;
  projection.pixelsPerUnit = 0.01f;
  return projection;
}

TEST(SvgWriter, NumbersAreShortFixedAndFinite) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {0.5, "0.5"},
      {-12.25, "-12.25"},
      {1.0 / 3.0, "0.333"},
      {-0.0001, "0"},
      {1e7, "10000000"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::SvgWriter::number(c.value), c.text) << c.value;
}

TEST(SvgWriter, TextIsEscapedAndGroupsAreClosed) {
  sim::SvgWriter svg(10, 10);
  svg.beginGroup(1.0, 2.0, 0.0);
  sim::SvgWriter::Style style;
  style.fill = sim::SvgWriter::Color{1.0, 0.0, 0.0, 0.5};
  svg.text(0.0, 0.0, "<b> & \"q\" 'a' \x01\xff caf\xC3\xA9", "Sans", 12.0, style);
  const std::string document = svg.finish();
  EXPECT_EQ(wellFormed(document), "") << document;
  // A control character XML cannot hold is '?', a byte that is no UTF-8 U+FFFD; UTF-8 stays.
  EXPECT_NE(document.find("&lt;b&gt; &amp; &quot;q&quot; &apos;a&apos; ?\xEF\xBF\xBD caf\xC3\xA9"),
            std::string::npos)
      << document;
  EXPECT_NE(document.find("fill=\"rgb(255,0,0)\" fill-opacity=\"0.5\""), std::string::npos);
  EXPECT_NE(document.find("</g>\n</svg>\n"), std::string::npos);
}

TEST(SceneSvg, SmallSceneHasTheFieldTheActorsAndTheDrawingOverOutlines) {
  sim::Scene scene;
  scene.car.actor.location = {0.0f, 1000.0f, 17.0f};
  scene.ball.location = {500.0f, 0.0f, 92.75f};
  scene.ball.movable = false;  // ringed, and named in a banner
  scene.track = {{0.0f, 0.0f, 17.0f}, {0.0f, 500.0f, 17.0f}, {0.0f, 1000.0f, 17.0f}};
  sim::SceneSvg picture(smallView(), scene);
  picture.setColor(255, 255, 0, 255);  // yellow: outlined in black
  picture.drawLine({10, 10}, {50, 10});
  picture.drawLine({50, 10}, {50, 40});
  picture.drawLine({10, 10}, {50, 10});  // a repeat, left out of the path
  picture.setColor(0, 0, 255, 128);      // blue: outlined in white
  picture.setPosition({60, 20});
  picture.fillBox({30, 10});
  picture.setPosition({5, 80});
  picture.drawString("a<b", 2.0f, 1.0f);
  const std::string svg = picture.document();
  ASSERT_EQ(wellFormed(svg), "") << svg;

  EXPECT_NE(svg.find("width=\"200\" height=\"100\" viewBox=\"0 0 200 100\""), std::string::npos);
  // Background, two goals, pitch, the car's body; then the banner and the box with its outline.
  EXPECT_EQ(count(svg, "<rect"), 5u + 1u + 2u) << svg;
  // Centre circle, ball, the frozen ball's two rings.
  EXPECT_EQ(count(svg, "<circle"), 4u) << svg;
  EXPECT_EQ(count(svg, "<polygon"), 1u);  // the car's nose
  EXPECT_NE(svg.find("FROZEN: ball</text>"), std::string::npos);

  // The two yellow lines are one path, each segment once, through pixel centres; its black
  // outline (1 + 2 x 2 pixels wide) comes before all of the drawing.
  const std::string lines = "d=\"M10.5,10.5L50.5,10.5 M50.5,10.5L50.5,40.5\"";
  const std::size_t outline = svg.find(lines + " fill=\"none\" stroke=\"rgb(0,0,0)\"");
  const std::size_t own = svg.find(lines + " fill=\"none\" stroke=\"rgb(255,255,0)\"");
  ASSERT_NE(outline, std::string::npos) << svg;
  ASSERT_NE(own, std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke-width=\"5\"", outline), std::string::npos);
  const std::size_t boxOutline =
      svg.find("<rect x=\"58\" y=\"18\" width=\"34\" height=\"14\" fill=\"rgb(255,255,255)\"");
  const std::size_t box =
      svg.find("<rect x=\"60\" y=\"20\" width=\"30\" height=\"10\" fill=\"rgb(0,0,255)\"");
  ASSERT_NE(boxOutline, std::string::npos) << svg;
  ASSERT_NE(box, std::string::npos) << svg;
  EXPECT_LT(outline, boxOutline);
  EXPECT_LT(boxOutline, own);
  EXPECT_LT(own, box);
  // The text, scaled, escaped, placed by its top-left corner (the baseline below it).
  EXPECT_NE(svg.find("scale(2 1)"), std::string::npos);
  EXPECT_EQ(count(svg, ">a&lt;b</text>"), 2u);  // its outline and itself
}

// The car's box is turned to its heading: yaw grows from +x towards +y, and y points down the
// picture in the world and on the screen alike, so a quarter turn is a quarter turn clockwise.
TEST(SceneSvg, TheCarIsTurnedToItsYaw) {
  const struct {
    int yaw;
    const char* rotate;
  } cases[] = {
      {0, "rotate(0)"},       {16384, "rotate(90)"}, {-16384, "rotate(-90)"},
      {32768, "rotate(180)"}, {8192, "rotate(45)"},
  };
  for (const auto& c : cases) {
    sim::Scene scene;
    scene.car.actor.location = {0.0f, 0.0f, 17.0f};
    scene.car.actor.rotation.yaw = c.yaw;
    const std::string svg = sim::SceneSvg(smallView(), scene).document();
    EXPECT_NE(svg.find("<g transform=\"translate(100 50) " + std::string(c.rotate) + "\">"),
              std::string::npos)
        << c.yaw << "\n"
        << svg;
  }
}

TEST(SceneSvg, FarOffAndEmptyCallsLeaveNoMark) {
  sim::SceneSvg picture(smallView(), sim::Scene{});
  const std::string blank = picture.document();
  constexpr int kFar = 2'000'000'000;
  picture.drawLine({kFar, kFar}, {kFar, -kFar});
  picture.drawLine({-kFar, 0}, {-kFar, 50});
  picture.setPosition({10, 10});
  picture.fillBox({0, 5});
  picture.fillBox({-5, 5});
  picture.drawString("x", 0.0f, 1.0f);
  picture.drawString("x", 1.0f, std::numeric_limits<float>::quiet_NaN());
  picture.setPosition({kFar, 0});
  picture.drawString("x");
  EXPECT_EQ(picture.document(), blank);
}

}  // namespace
