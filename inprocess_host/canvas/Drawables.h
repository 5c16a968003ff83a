// Per-frame drawing callbacks, called in registration order with a canvas; one that throws is
// handed to the module guard and the others still draw.
#pragma once

#include <functional>

#include "host/CanvasWrapper.h"
#include "inprocess_host/support/CallbackList.h"
#include "inprocess_host/support/ModuleGuard.h"

namespace Velkor {

using DrawableCallback = std::function<void(CanvasWrapper canvas)>;

class Drawables {
 public:
  void add(int module, DrawableCallback callback);
  void dropModule(int module);
  void draw(CanvasSink& sink);
  void setFailureHandler(ModuleFailureHandler handler, int* depth = nullptr) {
    guard_.setHandler(std::move(handler), depth);
  }
  std::size_t count() const { return list_.size(); }

 private:
  struct Drawable {
    int module = 0;
    DrawableCallback draw;
    bool removed = false;
  };
  CallbackList<Drawable> list_;
  ModuleGuard guard_;
};

}  // namespace Velkor
