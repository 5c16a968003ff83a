// A file the simulator writes as a whole, such as the trace: it is written to a new file beside
// its destination and put in the destination's place only when complete. Until then the
// destination is untouched, so a run that reads the destination (or fails) destroys nothing.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace sim {

class OutputFile {
 public:
  // Starts the file for the destination path; missing folders are made. A destination that
  // exists and is not a regular file (a pipe, a terminal, /dev/stdout) is written directly.
  // Null, with error set, when the file cannot be made.
  static std::unique_ptr<OutputFile> create(const std::string& path, std::string& error);
  ~OutputFile();  // discards the file unless it was committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* stream() const { return stream_; }
  // Closes the file and puts it in the destination's place. False, with error set, when that
  // fails (the destination is then left as it was).
  bool commit(std::string& error);
  // Closes the file and removes it; the destination stays as it was.
  void discard();

 private:
  OutputFile(std::FILE* stream, std::string destination, std::string written)
      : stream_(stream), destination_(std::move(destination)), written_(std::move(written)) {}

  std::FILE* stream_;
  std::string destination_;
  std::string written_;  // the new file; equal to destination_ when written directly
};

}  // namespace sim
