// A PNG file's pixels, decoded with cairo.
#include "support/PngPicture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace test {

// On failure cairo returns a surface in an error state, not null, so ok() can query it and the
// destructor can release it either way.
PngPicture::PngPicture(const std::filesystem::path& png)
    : surface_(cairo_image_surface_create_from_png(png.string().c_str())) {}

PngPicture::~PngPicture() {
  cairo_surface_destroy(surface_);
}

bool PngPicture::ok() const {
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

int PngPicture::width() const {
  return cairo_image_surface_get_width(surface_);
}

int PngPicture::height() const {
  return cairo_image_surface_get_height(surface_);
}

Rgb PngPicture::at(int x, int y) const {
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t value = 0;
  // Rows lie stride bytes apart, which may exceed 4 * width. A value of 0x00ff8000 gives r 255, g
  // 128, b 0.
  std::memcpy(&value, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x,
              sizeof value);  // native-endian xRGB
  return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
          static_cast<int>(value & 0xff)};
}

int PngPicture::count(Rgb colour, int x0, int y0, int x1, int y1) const {
  int n = 0;
  // Clipping both ends keeps at(), which checks no bounds, inside the picture: x0 = -5 and x1 = 3
  // visit columns 0 to 2. An empty or reversed rectangle counts 0.
  for (int y = std::max(0, y0); y < std::min(height(), y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width(), x1); ++x) n += at(x, y) == colour;
  }
  return n;
}

}  // namespace test
