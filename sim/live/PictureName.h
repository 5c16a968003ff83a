// Names for pictures saved from the live window: velkor-sim-0001.png, -0002, ... in a folder,
// each taken by creating the file, so that no picture ever overwrites another file.
#pragma once

#include <string>

namespace sim {

// Creates the first free file DIR/velkor-sim-NNNN.png (empty) and returns its path; empty with
// error set when the folder is not writable or every number is taken.
std::string reservePictureName(const std::string& dir, std::string& error);

}  // namespace sim
