// Files for tests that run programs.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "support/Process.h"

namespace test {

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // Copying the stream buffer keeps the bytes exactly, CR included. A file that did not open
  // contributes nothing, so the result is an empty string.
  text << in.rdbuf();
  return text.str();
}

std::string readOutput(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final '\n' ends the last line instead of starting an empty one: "a\n\nb\n" gives "a", "" and
  // "b", and empty text gives no lines.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info != nullptr ? info->name() : "outside_a_test";
  // The name has no counter, so two folders with the same prefix in one test would share a path,
  // and the second would empty the first.
  path_ = std::filesystem::temp_directory_path() / (prefix + test + "_" + processId());
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;  // a file still open elsewhere must not end the test run
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace test
