// Graphics devices on Linux and the BSDs: the Direct Rendering Manager's nodes in /dev/dri.
#include "sim/live/GraphicsDevices.h"

namespace sim {

bool hasGraphicsDevice() {
  return hasGraphicsDeviceIn("/dev/dri");
}

}  // namespace sim
