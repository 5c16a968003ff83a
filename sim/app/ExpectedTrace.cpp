// Comparing a run's trace with its expected trace, and rewriting the expected trace.
#include "sim/app/ExpectedTrace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "sim/files/OutputFile.h"
#include "sim/trace/TraceDiff.h"

namespace sim {
namespace {

Velkor::Result<std::string> readWhole(const std::string& path) {
  std::error_code error;
  const auto kind = std::filesystem::status(path, error).type();
  if (kind == std::filesystem::file_type::not_found) {
    return Velkor::fail(Velkor::ErrorKind::input, "no expected trace " + path + " (--expect " +
                                                      path + " --update-expected writes it)");
  }
  if (error)
    return Velkor::fail(Velkor::ErrorKind::input,
                        "cannot read expected trace " + path + ": " + error.message());
  if (kind == std::filesystem::file_type::directory) {
    return Velkor::fail(Velkor::ErrorKind::input,
                        "cannot read expected trace " + path + ": it is a directory");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Velkor::fail(Velkor::ErrorKind::input,
                        "cannot read expected trace " + path + ": " + std::strerror(errno));
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return Velkor::fail(Velkor::ErrorKind::input,
                        "cannot read expected trace " + path + ": read error");
  return text;
}

}  // namespace

Velkor::Result<std::optional<std::string>> compareWithExpected(const std::string& path,
                                                               std::string_view trace,
                                                               const std::string& actualName) {
  Velkor::Result<std::string> expected = readWhole(path);
  if (!expected) return expected.status();
  return traceDifference(*expected, trace, {path, actualName});
}

Velkor::Status writeExpected(const std::string& path, std::string_view trace) {
  Velkor::Result<std::unique_ptr<OutputFile>> file = OutputFile::create(path);
  if (!file) return file.status();
  if (std::fwrite(trace.data(), 1, trace.size(), (*file)->stream()) != trace.size()) {
    const std::string reason = std::strerror(errno);
    (*file)->discard();
    return Velkor::fail(Velkor::ErrorKind::output,
                        "cannot write expected trace " + path + ": " + reason);
  }
  return (*file)->commit();
}

}  // namespace sim
