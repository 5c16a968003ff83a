// A file the simulator writes as a whole, such as the trace, a recording or a picture: it is
// written to a new file beside its destination and put in the destination's place only when
// complete. Until then the destination is untouched, so a run that reads the destination (or
// fails) destroys nothing.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/support/Result.h"

namespace sim {

class OutputFile {
 public:
  // Starts the file for the destination path; missing folders are made (and removed again when
  // the file is discarded or cannot be written). A destination that
  // exists and is not a regular file (a pipe, a terminal, /dev/stdout) is written directly.
  // The new file gets a name no other file has, so a file left by a killed run never blocks
  // this one. Errors name the file and the reason ("cannot write t.trace: ...").
  static Velkor::Result<std::unique_ptr<OutputFile>> create(const std::string& path);
  // Writes the bytes as the whole file, through create() and commit(): the destination is
  // replaced only when they are all written, else left as it was and the error names the file
  // and the reason.
  static Velkor::Status writeWhole(const std::string& path, std::string_view bytes);
  ~OutputFile();  // discards the file unless it was committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Null once the file is committed or discarded.
  std::FILE* stream() const { return stream_; }
  // The path the file was created for.
  const std::string& path() const { return path_; }
  // Closes the file and puts it in the destination's place. Fails, naming the file and the
  // reason, when any write, the close or the rename failed; the destination is then left as
  // it was and the new file removed.
  Velkor::Status commit();
  // Closes the file and removes it; the destination stays as it was.
  void discard();

 private:
  OutputFile(std::FILE* stream, std::string path, std::string destination, std::string written);
  // Takes the new file off the list a terminating signal removes (it was renamed or removed).
  void finish();
  // Removes the folders create() made, when they are still empty (the file was not written).
  void removeMadeFolders();

  std::FILE* stream_;
  std::string path_;
  std::string destination_;
  std::string written_;  // the new file; equal to destination_ when written directly
  int slot_ = -1;        // where a terminating signal finds written_ to remove it
  std::vector<std::string> madeFolders_;  // made for the file, deepest first
};

}  // namespace sim
