// Rasterising texts once into A8 masks with cairo.
#include "sim/picture/TextMasks.h"

#include <cairo.h>

#include <cmath>
#include <string_view>

namespace sim {
namespace {

// A mask larger than this (a long text at a large scale) is not kept: the caller draws it.
constexpr double kMaxMaskPixels = 4096.0 * 1024.0;

// Pixels of room around the ink of a mask.
constexpr double kMargin = 2.0;

// Sets the font at the picture's scale; its extents.
cairo_font_extents_t useFont(cairo_t* cr, cairo_font_face_t* face, double fontSize, double xScale,
                             double yScale) {
  cairo_set_font_face(cr, face);
  cairo_matrix_t font;
  cairo_matrix_init_scale(&font, fontSize * xScale, fontSize * yScale);
  cairo_set_font_matrix(cr, &font);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  return extents;
}

// The text's path as the picture draws it: the font at that scale, the top-left corner at the
// origin of user space.
void textPath(cairo_t* cr, cairo_font_face_t* face, double fontSize, const std::string& text,
              double xScale, double yScale) {
  const cairo_font_extents_t extents = useFont(cr, face, fontSize, xScale, yScale);
  cairo_move_to(cr, 0.0, extents.ascent);
  cairo_text_path(cr, text.c_str());
}

// Fills or strokes the current path as the picture does, opaque, anti-aliased.
void cover(cairo_t* cr, double outlineWidth) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  if (outlineWidth > 0.0) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outlineWidth);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

}  // namespace

TextMasks::TextMasks(cairo_font_face_t* face, double fontSize)
    : face_(cairo_font_face_reference(face)), fontSize_(fontSize) {}

TextMasks::~TextMasks() {
  for (auto& [key, entry] : masks_) cairo_surface_destroy(entry.mask.surface);
  cairo_font_face_destroy(face_);
}

const TextMasks::Mask* TextMasks::find(const std::string& text, double xScale, double yScale,
                                       double outlineWidth) {
  // Looked up without copying the text: a kept text's frame allocates nothing.
  auto found = masks_.find(KeyView{text, xScale, yScale, outlineWidth});
  if (found == masks_.end()) {
    Entry entry;
    if (!make(text, xScale, yScale, outlineWidth, entry.mask)) return nullptr;
    found = masks_.emplace(Key{text, xScale, yScale, outlineWidth}, entry).first;
  }
  found->second.used = true;
  return &found->second.mask;
}

void TextMasks::keepOnlyUsed() {
  for (auto it = masks_.begin(); it != masks_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      cairo_surface_destroy(it->second.mask.surface);
      it = masks_.erase(it);
    }
  }
}

bool TextMasks::make(const std::string& text, double xScale, double yScale, double outlineWidth,
                     Mask& mask) {
  // The extent of the glyphs' ink, grown by half the outline; measured without drawing, as
  // cairo leaves out of a path the glyphs that fall beyond its surface.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  const cairo_font_extents_t fontExtents = useFont(measure, face_, fontSize_, xScale, yScale);
  cairo_text_extents_t ink;
  cairo_text_extents(measure, text.c_str(), &ink);
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);
  const double grow = outlineWidth / 2.0;
  const double x0 = ink.x_bearing - grow;
  const double y0 = fontExtents.ascent + ink.y_bearing - grow;
  const double x1 = ink.x_bearing + ink.width + grow;
  const double y1 = fontExtents.ascent + ink.y_bearing + ink.height + grow;
  if (!(x1 > x0) || !(y1 > y0)) return true;  // nothing to cover (blanks only)
  // Room on every side for anti-aliasing and for the round joins of the outline.
  const double left = std::floor(x0) - kMargin;
  const double top = std::floor(y0) - kMargin;
  const double width = std::ceil(x1) + kMargin - left;
  const double height = std::ceil(y1) + kMargin - top;
  if (!(width * height <= kMaxMaskPixels)) return false;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width),
                                                        static_cast<int>(height));
  cairo_t* cr = cairo_create(surface);
  // A translation by whole pixels: every edge lands on the mask exactly where it would land
  // on the picture, so the coverage is the same.
  cairo_translate(cr, -left, -top);
  textPath(cr, face_, fontSize_, text, xScale, yScale);
  cover(cr, outlineWidth);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (!ok) {
    cairo_surface_destroy(surface);
    return false;
  }
  mask = {surface, static_cast<int>(left), static_cast<int>(top)};
  return true;
}

}  // namespace sim
