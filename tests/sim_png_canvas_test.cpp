// The cairo canvas of pictures and of the live window: lines gathered into one stroke keep
// their own colours, and a repainted canvas starts clean.
#include "sim/PngCanvas.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Rgb = std::array<int, 3>;

Rgb pixel(const unsigned char* data, int stride, int x, int y) {
  std::uint32_t value = 0;
  std::memcpy(&value, data + y * stride + 4 * x, 4);
  return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
          static_cast<int>(value & 0xff)};
}

// Left of the field in a 200x100 picture: only the dark background is painted there.
constexpr int kLeft = 5;
constexpr int kRight = 50;

void drawThreeLines(sim::PngCanvas& canvas) {
  canvas.setColor(255, 0, 0, 255);
  canvas.drawLine({kLeft, 10}, {kRight, 10});
  canvas.drawLine({kLeft, 12}, {kRight, 12});
  canvas.setColor(0, 255, 0, 255);
  canvas.drawLine({kLeft, 20}, {kRight, 20});
  canvas.setPosition({kLeft, 30});
  canvas.setColor(0, 0, 255, 255);
  canvas.fillBox({10, 4});
  canvas.setColor(255, 255, 0, 255);
  canvas.drawLine({kLeft, 40}, {kRight, 40});  // still waiting when the pixels are read
}

TEST(PngCanvas, LinesKeepTheirColoursWhenStrokedTogether) {
  const auto projection = Velkor::ScreenProjection::forSize(200, 100);
  sim::PngCanvas canvas(projection, sim::Scene{});
  drawThreeLines(canvas);
  const unsigned char* data = canvas.pixels();
  const int stride = canvas.stride();
  const Rgb background = pixel(data, stride, kLeft, 60);
  EXPECT_EQ(pixel(data, stride, 20, 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(data, stride, 20, 12), (Rgb{255, 0, 0}));
  // Between the two red lines: their dark outline, painted beneath every line, not red.
  EXPECT_EQ(pixel(data, stride, 20, 11), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(data, stride, 20, 20), (Rgb{0, 255, 0}));
  EXPECT_EQ(pixel(data, stride, kLeft + 2, 31), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixel(data, stride, 20, 40), (Rgb{255, 255, 0}));

  // A repaint starts from the scene alone: nothing of the last frame, nothing waiting.
  canvas.setColor(255, 0, 255, 255);
  canvas.drawLine({kLeft, 50}, {kRight, 50});
  canvas.repaint(sim::Scene{});
  data = canvas.pixels();
  for (int y : {10, 20, 31, 40, 50}) EXPECT_EQ(pixel(data, stride, 20, y), background) << y;
}

TEST(PngCanvas, WrittenPictureHasTheLinesStillWaiting) {
  const auto projection = Velkor::ScreenProjection::forSize(200, 100);
  sim::PngCanvas canvas(projection, sim::Scene{});
  drawThreeLines(canvas);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("png_canvas_" + std::to_string(getpid()) + ".png");
  ASSERT_EQ(canvas.writePng(path.string()), "");
  cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(read);
  EXPECT_EQ(pixel(cairo_image_surface_get_data(read), cairo_image_surface_get_stride(read), 20, 40),
            (Rgb{255, 255, 0}));
  cairo_surface_destroy(read);
  std::filesystem::remove(path);
}

}  // namespace
