// Per-frame drawing callbacks.
#include "inprocess_host/canvas/Drawables.h"

namespace Velkor {

// Tags each callback with its module number, by which dropModule removes it and draw tells the
// guard whose code is running. The callbacks of a frame share one sink, each through its own
// wrapper.
void Drawables::add(int module, DrawableCallback callback) {
  auto drawable = std::make_shared<Drawable>();
  drawable->module = module;
  drawable->draw = std::move(callback);
  list_.add(std::move(drawable));
}

void Drawables::dropModule(int module) {
  list_.removeIf([module](const Drawable& d) { return d.module == module; });
}

void Drawables::draw(CanvasSink& sink) {
  list_.callEach([this, &sink](Drawable& d) {
    guard_.run(d.module, {"drawable", {}}, [&] { d.draw(CanvasWrapper(&sink)); });
  });
}

}  // namespace Velkor
