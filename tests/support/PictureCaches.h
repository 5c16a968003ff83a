// Frees the picture renderer's font caches when a test program ends, so that the leak checker
// sees only what the tests themselves leave behind. Include it in one file of a test program.
#pragma once

#include <gtest/gtest.h>

#include "sim/picture/SceneRenderer.h"

namespace test {

class PictureCaches : public ::testing::Environment {
 public:
  void TearDown() override { sim::releasePictureCaches(); }
};

inline const ::testing::Environment* const kPictureCaches =
    ::testing::AddGlobalTestEnvironment(new PictureCaches);

}  // namespace test
