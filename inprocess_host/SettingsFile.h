// Console variables kept between runs: a text file of console lines, NAME "VALUE", one for each
// variable registered with save-to-file whose value differs from its default. The host runs the
// file right after a module has loaded, so value-changed callbacks fire as for any assignment,
// and writes it again before the module goes. A damaged line is reported and skipped; nothing
// in the file can stop a run.
#pragma once

#include <string>
#include <vector>

#include "inprocess_host/Console.h"

namespace Velkor {

class SettingsFile {
 public:
  // Files larger than this are not read (a settings file is a few hundred bytes).
  static constexpr std::size_t kMaxSize = 1 << 20;

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // Reads the file and sets each saved variable it names through the console. Returns one
  // message per problem ("PATH:LINE: what"); a missing file is not a problem. Lines naming a
  // variable that is not registered are kept for the next save, so settings of a module that
  // is not loaded this time survive.
  std::vector<std::string> load(Console& console);

  // Writes the saved variables atomically (AtomicFile.h), unless the file already holds exactly
  // that, or exists but could not be read (then it is left alone, with an error). Returns an error
  // message, empty on success. Values that a console line cannot carry (a double quote, a control
  // character) are left out, each with a message in skipped.
  std::string save(const Console& console, std::vector<std::string>& skipped);

  // True when the last save wrote the file (false: it already held that text).
  bool wroteLastSave() const { return wrote_; }

  // The file's text for the console's current values.
  std::string render(const Console& console, std::vector<std::string>& skipped) const;

 private:
  std::string path_;
  std::vector<std::string> keptLines_;
  std::string lastText_;  // what the file held when read, or was last written
  bool known_ = false;    // lastText_ is the file's content
  bool wrote_ = false;
  bool unreadable_ = false;  // the file exists but could not be read: never overwritten
};

}  // namespace Velkor
