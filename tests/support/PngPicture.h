// A PNG file's pixels, for tests that check what velkor-sim painted (decoded with cairo).
#pragma once

#include <cairo.h>

#include <filesystem>

namespace test {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

class PngPicture {
 public:
  explicit PngPicture(const std::filesystem::path& png);
  ~PngPicture();
  PngPicture(const PngPicture&) = delete;
  PngPicture& operator=(const PngPicture&) = delete;

  // False when the file could not be read as a PNG; the other calls then give nothing useful.
  bool ok() const;
  int width() const;
  int height() const;
  // The colour at a pixel inside the picture.
  Rgb at(int x, int y) const;
  // Pixels of exactly that colour in the rectangle [x0, x1) x [y0, y1), clipped to the picture.
  int count(Rgb colour, int x0, int y0, int x1, int y1) const;

 private:
  cairo_surface_t* surface_;
};

}  // namespace test
