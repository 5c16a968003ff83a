// Comparing a run's trace with its expected trace, and rewriting the expected trace.
#include "sim/app/ExpectedTrace.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "sim/files/OutputFile.h"
#include "sim/files/TextFile.h"
#include "sim/trace/TraceDiff.h"

namespace sim {
namespace {

// Compares a run's trace with the expected one kept in a file, and rewrites that file on request.
// The readability check and the comparison both ask first whether the file is missing, so that the
// user is told which options create it, and both apply the same size limit. Failures go back to
// the caller as a status; nothing is printed here.
Velkor::Status missingExpected(const std::string& path) {
  std::error_code error;
  // Only a file that is not there counts as missing. Other trouble, such as a folder that may not
  // be searched, passes here and is left to the reading step to report.
  if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found) {
    return Velkor::fail(Velkor::ErrorKind::input, "no expected trace " + path + " (--expect " +
                                                      path + " --update-expected writes it)");
  }
  return {};
}

Velkor::Result<std::string> readExpected(const std::string& path) {
  if (Velkor::Status missing = missingExpected(path); !missing) return missing;
  Velkor::Result<std::string> text = readTextFile(path, kMaxExpectedTrace);
  if (!text) return text.status().prefixed("cannot read expected trace " + path + ": ");
  return text;
}

}  // namespace

Velkor::Status expectedTraceReadable(const std::string& path) {
  if (Velkor::Status missing = missingExpected(path); !missing) return missing;
  return checkTextFile(path, kMaxExpectedTrace)
      .prefixed("cannot read expected trace " + path + ": ");
}

Velkor::Result<std::optional<std::string>> compareWithExpected(const std::string& path,
                                                               std::string_view trace,
                                                               const std::string& actualName) {
  Velkor::Result<std::string> expected = readExpected(path);
  if (!expected) return expected.status();
  return traceDifference(*expected, trace, {path, actualName});
}

Velkor::Status writeExpected(const std::string& path, std::string_view trace) {
  return OutputFile::writeWhole(path, trace);
}

}  // namespace sim
