// Console variables kept between runs: a text file of console lines, NAME "VALUE", one for each
// variable registered with save-to-file whose value differs from its default. The host runs the
// file right after a module has loaded, so value-changed callbacks fire as for any assignment,
// and writes it again before the module goes, only when a saved value changed. Lines the host
// does not write itself (comments, damaged lines, settings of modules not loaded) are kept as
// they are. A file that cannot be read, is too large or does not read as a settings file is
// reported and never replaced; nothing in the file can stop a run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "inprocess_host/console/Console.h"
#include "inprocess_host/support/Result.h"

namespace Velkor {

class SettingsFile {
 public:
  // Files larger than this are not read (a settings file is a few hundred bytes).
  static constexpr std::size_t kMaxSize = 1 << 20;

  // What a save did: whether it wrote the file (false: no saved value changed), and one message
  // for each value a console line cannot carry (a double quote, a control character), which is
  // left out of the file.
  struct Saved {
    bool wrote = false;
    std::vector<std::string> skipped;
  };

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // Reads the file and sets each saved variable it names through the console. Returns one
  // message per problem ("PATH:LINE: what"); a missing file is not a problem. The size is
  // checked before anything is read.
  std::vector<std::string> load(Console& console);

  // False when the file exists but could not be read, is too large or is not a settings file
  // (most of its lines are not console lines NAME "VALUE"): it is then never replaced.
  bool usable() const { return usable_; }

  // Which variables a save takes from the console: one not chosen is written with the value the
  // file gave it (or left out, at its default), whatever the console holds now. So a run can
  // keep what a person set and let values a script set apply to that run only. By default every
  // variable is chosen.
  void chooseSaved(std::function<bool(const std::string&)> chosen) { chosen_ = std::move(chosen); }

  // Writes the saved variables atomically (AtomicFile.h) when one of them changed since load.
  // Fails, leaving the file as it is, when it is not usable() or cannot be written.
  Result<Saved> save(const Console& console);

 private:
  // One line of the file as read: the saved variable it sets (empty for a line kept as it is).
  struct Line {
    std::string text;
    std::string setting;
  };

  bool changed(const Console& console) const;
  // The value a save writes for the saved variable name.
  const std::string& valueToSave(const Console& console, const std::string& name) const;
  std::string render(const Console& console, std::vector<std::string>& skipped) const;
  void noteValues(const Console& console);

  std::string path_;
  std::vector<Line> lines_;
  std::map<std::string, std::string> loadedValues_;  // saved variables as the file left them
  bool exists_ = false;
  bool usable_ = true;
  std::string whyUnusable_;
  std::function<bool(const std::string&)> chosen_;
};

}  // namespace Velkor
