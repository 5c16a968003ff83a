// Console variables kept between runs: a text file of console lines, NAME "VALUE", one for each
// variable registered with save-to-file whose value differs from its default, in one section per
// plugin:
//   # Saved console variables, ...
//   [Speedometer]
//   speedo_units "kph"
//   [Other]
//   other_speed "3"
// Each plugin's variables are its own: the host runs a plugin's section right after that plugin
// has loaded (value-changed callbacks fire as for any assignment) and writes it again before the
// plugin goes, only when one of its saved values changed; loading, running or saving one plugin
// never sets, reports or rewrites another's. Lines before the first section (a file written
// before sections, which held every plugin's variables) set the variables a plugin registers; its
// first save moves them into its section. Lines the host does not write itself (comments, damaged
// lines, other sections) are kept as they are. A file that cannot be read, is too large or does
// not read as a settings file is reported and never replaced; nothing in the file can stop a run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/console/Console.h"
#include "inprocess_host/support/Result.h"

namespace Velkor {

class SettingsFile {
 public:
  // Files larger than this are not read (a settings file is a few hundred bytes).
  static constexpr std::size_t kMaxSize = 1 << 20;
  static constexpr std::size_t kMaxSectionName = 256;

  // Whether a line [NAME] reads back as the section of that plugin name, and as nothing else:
  // not empty, at most kMaxSectionName bytes, no bracket, no control character (a newline would
  // start a line of its own), no blank at either end.
  static bool writableSection(std::string_view name);

  // What a save did: whether it wrote the file (false: no saved value changed), and one message
  // for each value a console line cannot carry (a double quote, a control character), which is
  // left out of the file.
  struct Saved {
    bool wrote = false;
    std::vector<std::string> skipped;
  };

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // Reads the file, checking its size before anything is read. Returns the problems of the file
  // as a whole ("PATH:0: why, left as it is"); a missing file is not a problem.
  std::vector<std::string> read();
  // Sets the saved variables of one plugin (plugin: its name, module: its id) from its section
  // and from the lines before any section that name one of its variables. Returns one message
  // per problem of its section's lines ("PATH:LINE: what").
  std::vector<std::string> apply(Console& console, std::string_view plugin, int module);
  // Writes the plugin's section atomically (AtomicFile.h) when one of its saved values changed
  // since apply or the last save, into the file as it is then (read again under a FolderLock,
  // so two runs saving at once both keep their sections). Fails, leaving the file as it is, when
  // it is not usable() or cannot be written, or when the plugin's name cannot name a section
  // (writableSection). A variable whose name or value a console line cannot carry is skipped.
  Result<Saved> save(const Console& console, std::string_view plugin, int module);

  // A host without plugins of its own: read, then every saved variable, whoever registered it,
  // from the lines before any section; every problem of those lines is reported.
  std::vector<std::string> load(Console& console);
  // Writes every saved variable into the lines before any section.
  Result<Saved> save(const Console& console);

  // Which variables a save takes from the console: one not chosen is written with the value the
  // file gave it (or left out, at its default), whatever the console holds now. So a run can
  // keep what a person set and let values a script set apply to that run only. By default every
  // variable is chosen.
  void chooseSaved(std::function<bool(const std::string&)> chosen) { chosen_ = std::move(chosen); }

  // False when the file exists but could not be read, is too large or is not a settings file
  // (most of its lines are not console lines NAME "VALUE"): it is then never replaced.
  bool usable() const { return usable_; }

 private:
  // One line of the file as read, and the section it is in ("" before the first section).
  struct Line {
    std::string text;
    std::string section;
    bool header = false;  // the line [NAME] that starts a section
  };
  // A module's id, or any module for the lines before any section.
  static constexpr int kAnyModule = -1;

  void parse(const std::string& text);
  // The variable's value when it is a saved variable of the module; null when it is not.
  static const std::string* savedValue(const Console& console, const std::string& name, int module);
  bool changed(const Console& console, const std::string& section, int module) const;
  std::string render(const Console& console, const std::string& section, int module,
                     std::vector<std::string>& skipped) const;
  // Notes the section's values as the file now holds them: as applied, or as written by a save.
  void noteValues(const Console& console, const std::string& section, int module, bool written);
  // The value a save writes for the saved variable name of the section.
  const std::string& valueToSave(const Console& console, const std::string& section,
                                 const std::string& name) const;
  Result<Saved> saveSection(const Console& console, const std::string& section, int module);

  std::string path_;
  std::vector<Line> lines_;
  // Each section's saved variables as the file left them.
  std::map<std::string, std::map<std::string, std::string>, std::less<>> loadedValues_;
  std::function<bool(const std::string&)> chosen_;
  bool exists_ = false;
  bool usable_ = true;
  std::string whyUnusable_;
};

}  // namespace Velkor
