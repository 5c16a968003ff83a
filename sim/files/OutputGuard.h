// Keeps the files a run reads apart from the files it writes: a file the run reads (script,
// replay, module, settings, history) is never opened for writing, a file it writes (trace,
// recording, settings, history, pictures) is never read as an input nor written twice. Files are
// compared as files, so another path or a link to the same file is caught too, also for files that
// do not exist yet (their folder is resolved, and they are compared again once they exist).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/support/Result.h"

namespace sim {

class OutputGuard {
 public:
  // Remembers a file the run reads; what names it in messages ("the script", ...). A path
  // that does not exist is not remembered.
  void addInput(const std::string& path, std::string_view what);
  // Remembers the destination of a file the run writes (which need not exist yet).
  void addOutput(const std::string& path, std::string_view what);
  // Checks path as a new output and remembers it: fails, saying why ("it is the script
  // FILE"), when it is any input or output already known. A rewritable output (a picture or a
  // recording, which a later sim_png or sim_record may name again) may be claimed again for
  // the same what.
  Velkor::Status claimOutput(const std::string& path, std::string_view what,
                             bool rewritable = false);
  // A file read and then written back (the settings file, the line editor's history), so both
  // an input and an output; what names it in messages. Fails when it is any other file the run
  // reads or writes.
  Velkor::Status addReadWrite(const std::string& path, std::string_view what);
  // Fails when path is a file the run reads or writes, saying which.
  Velkor::Status checkOutput(const std::string& path) const;
  // Fails when path is one of the inputs, saying which.
  Velkor::Status findInput(const std::string& path) const { return find(inputs_, path); }
  // Fails when path may not be read: it is a file this run writes ("it is the trace FILE this
  // run writes").
  Velkor::Status checkInput(const std::string& path) const;

 private:
  struct File {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::string path;  // made absolute, links resolved as far as they exist
    std::string description;
    std::string what;
    bool rewritable = false;
  };
  static bool identify(const std::string& path, File& file);
  // The first of files that is the same file as path, or null.
  static const File* match(const std::vector<File>& files, const std::string& path);
  static Velkor::Status find(const std::vector<File>& files, const std::string& path);

  std::vector<File> inputs_;
  std::vector<File> outputs_;
};

}  // namespace sim
