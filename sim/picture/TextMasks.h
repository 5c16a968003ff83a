// The picture's texts as coverage masks kept between frames: a text drawn again at the same
// scale (a legend, a caption, a help line, every frame of a window) has its glyphs and its
// outline rasterised once, then each frame only paints its colour through the kept masks.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace sim {

class TextMasks {
 public:
  // Where a mask goes: its top-left corner relative to the text's top-left corner, in whole
  // pixels, so that painting through it puts every pixel where drawing the text would.
  struct Mask {
    cairo_surface_t* surface = nullptr;  // A8; null when the text covers nothing
    int left = 0;
    int top = 0;
  };

  // Texts in the face, fontSize pixels high at scale 1, as cairo_text_path draws them
  // (anti-aliased, the image surface's font options).
  TextMasks(cairo_font_face_t* face, double fontSize);
  ~TextMasks();
  TextMasks(const TextMasks&) = delete;
  TextMasks& operator=(const TextMasks&) = delete;

  // The mask of the text's glyphs (outlineWidth 0) or of their outline (stroked outlineWidth
  // wide with round joins) for text whose top-left corner is at a whole pixel; made on first
  // use. Null when the mask would be too large to keep (draw such a text directly). The text
  // must be valid UTF-8.
  const Mask* find(const std::string& text, double xScale, double yScale, double outlineWidth);
  // Frees the masks not asked for since the last call: a text that is gone costs no memory.
  void keepOnlyUsed();

 private:
  using Key = std::tuple<std::string, double, double, double>;
  // A key's parts as views: the map is searched with one without copying the text.
  using KeyView = std::tuple<std::string_view, double, double, double>;
  struct KeyLess {
    using is_transparent = void;
    static KeyView view(const Key& key) {
      return {std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)};
    }
    static const KeyView& view(const KeyView& key) { return key; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return view(a) < view(b);
    }
  };
  struct Entry {
    Mask mask;
    bool used = false;
  };

  // Rasterises a mask; false when it is too large or cairo fails.
  bool make(const std::string& text, double xScale, double yScale, double outlineWidth, Mask& mask);

  cairo_font_face_t* face_;
  double fontSize_;
  std::map<Key, Entry, KeyLess> masks_;
};

}  // namespace sim
