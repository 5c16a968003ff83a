// Files for tests that run programs: whole-file reads and writes, lines, and a scratch folder
// per test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

// The file's bytes; empty when it cannot be read.
std::string readText(const std::filesystem::path& path);

// What a program wrote to a standard stream redirected to the file, with the system's line ends
// read as '\n'.
std::string readOutput(const std::filesystem::path& path);

// Writes the bytes as they are, replacing the file.
void writeText(const std::filesystem::path& path, const std::string& text);

// The text's lines, without their '\n'.
std::vector<std::string> lines(const std::string& text);

// A fresh, empty folder named after the running test and this process, removed with the
// object, so that tests running side by side keep their files apart.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace test
