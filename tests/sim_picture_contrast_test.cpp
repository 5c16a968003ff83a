// Pictures that read: every colour the plugin draws with (the eight input colours, white text,
// the red target lines) must stand out from the pixels right around it, wherever it falls on
// the picture: a WCAG contrast ratio of at least 3:1. Each colour is drawn as lines, boxes and
// text across the field, the goals, the pitch lines, the car, the ball and the track, and the
// rendered picture is measured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exercise/TurnGraph.h"
#include "sim/picture/SceneRenderer.h"
#include "support/PictureCaches.h"
#include "support/PngPicture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr double kMinContrast = 3.0;

using test::Rgb;
using Picture = test::PngPicture;

// True when p is a mix of a and b with a visible share of a (as anti-aliasing paints), within
// a few levels on each channel.
bool between(Rgb p, Rgb a, Rgb b) {
  constexpr int kSlack = 6;
  constexpr double kVisibleShare = 0.1;
  const int pc[] = {p.r, p.g, p.b}, ac[] = {a.r, a.g, a.b}, bc[] = {b.r, b.g, b.b};
  double low = kVisibleShare, high = 1.0;  // the share of a that explains every channel
  for (int i = 0; i < 3; ++i) {
    const int span = ac[i] - bc[i];
    if (span == 0) {
      if (std::abs(pc[i] - bc[i]) > kSlack) return false;
      continue;
    }
    double t0 = (pc[i] - kSlack - bc[i]) / static_cast<double>(span);
    double t1 = (pc[i] + kSlack - bc[i]) / static_cast<double>(span);
    if (t0 > t1) std::swap(t0, t1);
    low = std::max(low, t0);
    high = std::min(high, t1);
  }
  return low <= high;
}

double luminance(Rgb c) {
  return sim::relativeLuminance(c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// Car at the centre, the ball beside it, a track from the far corner: every kind of
// background the picture has.
sim::Scene scene() {
  sim::Scene s;
  s.car.actor.location = {0.0f, 0.0f, 17.0f};
  s.car.actor.rotation.yaw = 8000;
  s.ball.location = {400.0f, 300.0f, 92.75f};
  for (int i = 0; i <= 100; ++i) {
    s.track.push_back({-3000.0f + 30.0f * i, -4500.0f + 45.0f * i, 17.0f});
  }
  return s;
}

// What the overlay draws: the graph's thick lines (nine one-pixel lines each), legend boxes and
// texts, placed over the margin, the goals, the pitch lines, the car, the ball and the track.
void drawOverlay(Velkor::CanvasSink& canvas, const Color& c) {
  canvas.setColor(c.red, c.green, c.blue, c.alpha);
  const auto thick = [&](int x0, int y0, int x1, int y1) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) canvas.drawLine({x0 + dx, y0 + dy}, {x1 + dx, y1 + dy});
    }
  };
  thick(100, 6, 600, 6);      // margin and the blue goal
  thick(320, 0, 320, 359);    // both goals, the halfway line, the car
  thick(150, 40, 520, 340);   // diagonal over the field, the track and the ball
  thick(100, 353, 600, 353);  // the orange goal
  const Vector2 boxes[] = {{20, 20}, {300, 2}, {200, 100}, {316, 176}, {330, 346}};
  for (Vector2 at : boxes) {
    canvas.setPosition(at);
    canvas.fillBox({10, 10});
  }
  const Vector2 texts[] = {{10, 60}, {280, 0}, {190, 140}, {300, 170}, {290, 340}, {230, 50}};
  for (Vector2 at : texts) {
    canvas.setPosition(at);
    canvas.drawString("boost + powerslide 128", 1.0f, 1.0f);
  }
}

// Text brings in fontconfig's caches; they are freed at the end, as velkor-sim frees them, so
// that the leak checker sees a clean exit.

class PictureContrast : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("picture_contrast_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(PictureContrast, EveryOverlayColourStandsOutFromWhatIsAroundIt) {
  const auto projection = Velkor::ScreenProjection::forSize(kWidth, kHeight);
  {
    sim::SceneRenderer plain(projection, scene());
    ASSERT_TRUE(plain.writePng((dir / "plain.png").string()).ok());
  }
  const Picture plain(dir / "plain.png");
  ASSERT_TRUE(plain.ok());

  // The graph's eight input colours (white among them, the colour of the caption) and the red
  // of the fixed drill's target lines, which is boost's red.
  std::vector<Color> colours;
  for (int k = 0; k < 8; ++k) colours.push_back(styleColor(k & 4, k & 2, k & 1));
  colours.push_back({255, 0, 0, 255});
  for (const Color& c : colours) {
    const std::string name =
        std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    SCOPED_TRACE("colour " + name);
    const fs::path file = dir / ("overlay_" + name + ".png");
    {
      sim::SceneRenderer canvas(projection, scene());
      drawOverlay(canvas, c);
      ASSERT_TRUE(canvas.writePng(file.string()).ok());
    }
    const Picture picture(file);
    ASSERT_TRUE(picture.ok());

    // The overlay's own pixels: exactly its colour, where the plain picture differs.
    const Rgb colour{c.red, c.green, c.blue};
    std::vector<char> own(kWidth * kHeight, 0);
    int ownCount = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (picture.at(x, y) == colour && !(plain.at(x, y) == colour)) {
          own[y * kWidth + x] = 1;
          ++ownCount;
        }
      }
    }
    ASSERT_GT(ownCount, 2000);
    // Right around it: every pixel two pixels away (straight up, down, left or right) from one
    // of its own pixels and not touching any; the one-pixel fringe between is where
    // anti-aliasing mixes the colour with whatever lies beneath.
    const double ownLuminance = luminance(colour);
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    double worst = 21.0;
    int ring = 0;
    // Whether one of its own pixels is within the given squared distance.
    const auto nearOwn = [&](int x, int y, int squared) {
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (dx * dx + dy * dy <= squared && nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight &&
              own[ny * kWidth + nx]) {
            return true;
          }
        }
      }
      return false;
    };
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (own[y * kWidth + x] || nearOwn(x, y, 2) || !nearOwn(x, y, 4)) continue;
        // A mix of the colour and its own outline is the overlay's anti-aliased edge.
        if (between(picture.at(x, y), colour, black) || between(picture.at(x, y), colour, white)) {
          continue;
        }
        ++ring;
        worst = std::min(worst, sim::contrastRatio(ownLuminance, luminance(picture.at(x, y))));
      }
    }
    EXPECT_GT(ring, 1000);
    EXPECT_GE(worst, kMinContrast);
  }
}

// The ratio itself, against the values WCAG gives.
TEST(ContrastRatio, MatchesTheKnownValues) {
  EXPECT_NEAR(sim::contrastRatio(sim::relativeLuminance(1, 1, 1), sim::relativeLuminance(0, 0, 0)),
              21.0, 1e-9);
  EXPECT_NEAR(sim::relativeLuminance(0, 0, 1), 0.0722, 1e-9);
  EXPECT_NEAR(sim::contrastRatio(sim::relativeLuminance(0, 0, 1), 0.0), 2.444, 1e-3);
  EXPECT_NEAR(sim::contrastRatio(sim::relativeLuminance(0.5, 0.5, 0.5), 0.0), 5.28, 1e-2);
}

}  // namespace
