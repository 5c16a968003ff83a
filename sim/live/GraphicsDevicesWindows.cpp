// Graphics devices on Windows: every session has a display driver that OpenGL reaches, so the
// renderer is always asked.
#include "sim/live/GraphicsDevices.h"

namespace sim {

bool hasGraphicsDevice() {
  return true;
}

}  // namespace sim
