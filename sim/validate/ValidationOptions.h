// What one run of the validator was asked: the module, the strictness and seed, the checks,
// the files for CI and the author's own drive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ValidationOptions {
  std::string program;  // velkor-sim itself, started again for each check
  std::string module;
  int strictness = 5;
  std::uint64_t seed = 0;
  std::vector<std::string> checks;  // empty: every check
  std::string skipFile;             // empty: none
  std::string junit;                // empty: none
  std::string json;                 // empty: none
  std::string scenario;             // empty: the built-in drive
  double timeLimit = 0.0;           // seconds per check; 0: the level's
  std::string scratch;              // a folder a check may write into (given to each child)
};

}  // namespace sim
