// Whether the machine has a graphics device that OpenGL could draw on. Without one, OpenGL can
// only be emulated on the CPU, so the live window does not load a driver to find that out.
#pragma once

#include <filesystem>

namespace sim {

// True when the machine may have a graphics device for OpenGL (on Windows, always).
bool hasGraphicsDevice();

// True when `folder` (on Linux, /dev/dri) holds a render or card node of a graphics
// device; false when it is missing, empty or unreadable.
bool hasGraphicsDeviceIn(const std::filesystem::path& folder);

}  // namespace sim
