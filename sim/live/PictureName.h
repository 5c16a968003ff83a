// Names for pictures saved from the live window: velkor-sim-0001.png, -0002, ... in a folder,
// each taken by creating the file, so that no picture ever overwrites another file.
#pragma once

#include <string>

#include "inprocess_host/support/Result.h"

namespace sim {

// Creates the first free file DIR/velkor-sim-NNNN.png (empty) and returns its path; fails when
// the folder is not writable or every number is taken.
Velkor::Result<std::string> reservePictureName(const std::string& dir);

}  // namespace sim
