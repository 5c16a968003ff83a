// A report's file, written whole.
#include "sim/validate/ReportWriting.h"

#include <cstdio>

#include "sim/files/OutputFile.h"

namespace sim {

// Creates the output file, writes the text to its stream and commits it, handing back the status
// of the creation or the commit.
Velkor::Status writeWholeFile(const std::string& path, std::string_view text) {
  auto created = OutputFile::create(path);
  if (!created) return created.status();
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), (*created)->stream()));
  return (*created)->commit();
}

}  // namespace sim
