// Keeps the files a run reads apart from the files it writes: a file the run reads (script,
// replay, module) is never opened for writing, and a file it writes (the trace) is never read
// as an input. Files are compared as files, so another path or a link to the same file is
// caught too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

class OutputGuard {
 public:
  // Remembers a file the run reads; what names it in messages ("the script", ...). A path
  // that does not exist is not remembered.
  void addInput(const std::string& path, std::string_view what);
  // Remembers the destination of a file the run writes (which need not exist yet).
  void addOutput(const std::string& path, std::string_view what);
  // Empty when path may be written; else why not ("it is the script FILE").
  std::string checkOutput(const std::string& path) const;
  // Empty when path is none of the inputs; else which one it is.
  std::string findInput(const std::string& path) const { return find(inputs_, path); }
  // Empty when path may be read; else why not ("it is the trace FILE this run writes").
  std::string checkInput(const std::string& path) const;

 private:
  struct File {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::string path;  // made absolute, links resolved as far as they exist
    std::string description;
  };
  static bool identify(const std::string& path, File& file);
  static std::string find(const std::vector<File>& files, const std::string& path);

  std::vector<File> inputs_;
  std::vector<File> outputs_;
};

}  // namespace sim
