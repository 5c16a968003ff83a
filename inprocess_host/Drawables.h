// Per-frame drawing callbacks, called in registration order with a canvas.
#pragma once

#include <functional>

#include "host/CanvasWrapper.h"
#include "inprocess_host/CallbackList.h"

namespace Velkor {

using DrawableCallback = std::function<void(CanvasWrapper canvas)>;

class Drawables {
 public:
  void add(int module, DrawableCallback callback);
  void dropModule(int module);
  void draw(CanvasSink& sink);
  std::size_t count() const { return list_.size(); }

 private:
  struct Drawable {
    int module = 0;
    DrawableCallback draw;
    bool removed = false;
  };
  CallbackList<Drawable> list_;
};

}  // namespace Velkor
