// The live window's look for a graphics device: only a render or card node counts, so that a
// machine without one never loads an OpenGL driver to learn it would be emulated.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/live/GraphicsDevices.h"
#include "support/Files.h"

namespace fs = std::filesystem;

TEST(GraphicsDevices, OnlyARenderOrCardNodeIsADevice) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;  // files made in the folder; none: the folder is missing
    bool folder;
    bool device;
  };
  const std::vector<Case> cases{
      {"no folder", {}, false, false},
      {"an empty folder", {}, true, false},
      {"only the folder of links by path", {"by-path"}, true, false},
      {"a render node", {"by-path", "renderD128"}, true, true},
      {"a card node", {"card0"}, true, true},
  };
  const test::ScratchFolder scratch("graphics_devices");
  int n = 0;
  for (const Case& c : cases) {
    const fs::path folder = scratch.path() / std::to_string(n++);
    if (c.folder) fs::create_directories(folder);
    for (const std::string& entry : c.entries) test::writeText(folder / entry, "");
    EXPECT_EQ(sim::hasGraphicsDeviceIn(folder), c.device) << c.what;
  }
}
