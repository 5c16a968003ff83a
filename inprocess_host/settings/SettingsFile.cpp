// Reading and writing the saved console variables; the format is described in the header.
#include "inprocess_host/settings/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "inprocess_host/console/ConsoleLine.h"
#include "inprocess_host/settings/AtomicFile.h"
#include "inprocess_host/settings/FolderLock.h"
#include "inprocess_host/support/ByteOrderMark.h"
#include "inprocess_host/support/ControlCharacters.h"

namespace Velkor {
namespace {

constexpr const char* kHeader =
    "# Saved console variables, run as console lines right after the module loads;\n"
    "# one section [NAME] per plugin.\n";

// The line without its carriage return, if any.
std::string_view content(const std::string& line) {
  std::string_view text = line;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

// The name of the section a line [NAME] starts; nullopt for any other line.
std::optional<std::string> sectionName(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  const std::size_t last = line.find_last_not_of(" \t");
  if (first == std::string_view::npos || line[first] != '[' || line[last] != ']' || last == first)
    return std::nullopt;
  std::string_view name = line.substr(first + 1, last - first - 1);
  const std::size_t from = name.find_first_not_of(" \t");
  if (from == std::string_view::npos) return std::nullopt;
  name = name.substr(from, name.find_last_not_of(" \t") - from + 1);
  return std::string(name);
}

bool blankOrComment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

bool carriable(std::string_view value) {
  for (char c : value) {
    if (c == '"' || isLineControlCharacter(c)) return false;
  }
  return value.size() < kMaxLineLength / 2;
}

// A variable's name that a line NAME "VALUE" reads back as one word: no blank, quote or control
// character, not a comment, and short enough to leave room for a value.
bool writableName(std::string_view name) {
  if (name.empty() || name.front() == '#' || name.front() == '[') return false;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '"' || isControlCharacter(c)) return false;
  }
  return name.size() < kMaxLineLength / 2;
}

// Reads at most limit + 1 bytes of the file, so a huge file costs no more than that.
Result<std::string> readAtMost(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fail(Velkor::ErrorKind::input, std::string("cannot read: ") + std::strerror(errno));
  std::string text;
  char buffer[16384];
  while (text.size() <= limit && in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return fail(Velkor::ErrorKind::input, "read error");
  return text;
}

}  // namespace

const std::string* SettingsFile::savedValue(const Console& console, const std::string& name,
                                            int module) {
  const CVarEntry* entry = console.findCvar(name);
  if (entry == nullptr || !entry->registration.saveToConfig) return nullptr;
  if (module != kAnyModule && entry->module != module) return nullptr;
  return &entry->value;
}

std::vector<std::string> SettingsFile::read() {
  std::vector<std::string> problems;
  lines_.clear();
  loadedValues_.clear();
  exists_ = false;
  usable_ = false;
  whyUnusable_.clear();
  auto refuse = [&](const std::string& why) {
    whyUnusable_ = why;
    problems.push_back(path_ + ":0: " + why + ", left as it is");
    return problems;
  };
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path_, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    usable_ = true;  // a new file
    return problems;
  }
  exists_ = true;
  if (error) return refuse("cannot read: " + error.message());
  if (!std::filesystem::is_regular_file(status)) return refuse("not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  if (error) return refuse("cannot read: " + error.message());
  if (size > kMaxSize) return refuse("larger than 1 MiB");
  Result<std::string> text = readAtMost(path_, kMaxSize);
  if (!text) return refuse(text.message());
  if (text->size() > kMaxSize) return refuse("larger than 1 MiB");
  // An editor's byte-order mark is dropped; the file is written back without it.
  if (withoutByteOrderMark(*text).size() != text->size()) text->erase(0, kByteOrderMark.size());

  // The whole file is read as lines first, so that one that is not a settings file at all (a
  // text, a program) is neither run nor replaced.
  std::size_t contentLines = 0, foreignLines = 0;
  for (std::size_t start = 0; start < text->size();) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    const std::string_view line = std::string_view(*text).substr(start, end - start);
    start = end + 1;
    const std::string_view body = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
    if (body.find_first_not_of(" \t") == std::string_view::npos) continue;
    ++contentLines;
    if (blankOrComment(body) || sectionName(body)) continue;
    const ParsedLine parsed = parseConsoleLine(body);
    if (!parsed.error.empty() || parsed.words.size() != 2) ++foreignLines;
  }
  if (foreignLines * 2 > contentLines) {
    return refuse("not a settings file (" + std::to_string(foreignLines) + " of " +
                  std::to_string(contentLines) + " lines are not NAME \"VALUE\")");
  }
  usable_ = true;
  parse(*text);
  return problems;
}

void SettingsFile::parse(const std::string& text) {
  lines_.clear();
  std::string section;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Line line{text.substr(start, end - start), section, false};
    start = end + 1;
    if (std::optional<std::string> name = sectionName(content(line.text))) {
      section = *name;
      line.section = section;
      line.header = true;
    }
    lines_.push_back(std::move(line));
  }
}

std::vector<std::string> SettingsFile::apply(Console& console, std::string_view plugin,
                                             int module) {
  std::vector<std::string> problems;
  if (!usable_) return problems;
  int number = 0;
  for (const Line& line : lines_) {
    ++number;
    if (line.header) continue;
    // A plugin's own lines are its section's; the lines before any section are read for the
    // variables it registers, and said nothing of otherwise (they may be another plugin's).
    const bool own = line.section == plugin;
    if (!own && !line.section.empty()) continue;
    const std::string_view text = content(line.text);
    if (blankOrComment(text)) continue;
    const std::string where = path_ + ":" + std::to_string(number) + ": ";
    const ParsedLine parsed = parseConsoleLine(text);
    if (!parsed.error.empty()) {
      if (own) problems.push_back(where + parsed.error + ", line ignored");
      continue;
    }
    if (parsed.words.size() != 2) {
      if (own) problems.push_back(where + "expected NAME \"VALUE\", line ignored");
      continue;
    }
    const std::string& name = parsed.words.front();
    const CVarEntry* entry = console.findCvar(name);
    if (entry == nullptr || (module != kAnyModule && entry->module != module)) {
      if (own) {
        problems.push_back(where + "no console variable " + name + " is registered" +
                           (plugin.empty() ? "" : " by " + std::string(plugin)) + ", line kept");
      }
      continue;
    }
    if (!entry->registration.saveToConfig) {
      if (own) problems.push_back(where + name + " is not saved between runs, line ignored");
      continue;
    }
    (void)console.executeWords(parsed.words);  // a refused value is logged by the console
  }
  noteValues(console, std::string(plugin), module, false);
  return problems;
}

std::vector<std::string> SettingsFile::load(Console& console) {
  std::vector<std::string> problems = read();
  if (!usable_) return problems;
  for (std::string& problem : apply(console, "", kAnyModule))
    problems.push_back(std::move(problem));
  return problems;
}

void SettingsFile::noteValues(const Console& console, const std::string& section, int module,
                              bool written) {
  std::map<std::string, std::string> values;
  for (const std::string& name : console.cvarNames()) {
    if (const std::string* value = savedValue(console, name, module)) {
      values[name] = written ? valueToSave(console, section, name) : *value;
    }
  }
  loadedValues_[section] = std::move(values);
}

const std::string& SettingsFile::valueToSave(const Console& console, const std::string& section,
                                             const std::string& name) const {
  const CVarEntry& entry = *console.findCvar(name);
  if (!chosen_ || chosen_(name)) return entry.value;
  // Not chosen: what the file holds, or the default for a variable it does not hold.
  if (const auto noted = loadedValues_.find(section); noted != loadedValues_.end()) {
    if (const auto found = noted->second.find(name); found != noted->second.end())
      return found->second;
  }
  return entry.registration.defaultValue;
}

bool SettingsFile::changed(const Console& console, const std::string& section, int module) const {
  const auto noted = loadedValues_.find(section);
  for (const std::string& name : console.cvarNames()) {
    if (savedValue(console, name, module) == nullptr) continue;
    const std::string* value = &valueToSave(console, section, name);
    const std::string* before = nullptr;
    if (noted != loadedValues_.end()) {
      if (auto found = noted->second.find(name); found != noted->second.end())
        before = &found->second;
    }
    // A variable registered since the file was read started at its default.
    if (*value != (before != nullptr ? *before : console.findCvar(name)->registration.defaultValue))
      return true;
  }
  return false;
}

std::string SettingsFile::render(const Console& console, const std::string& section, int module,
                                 std::vector<std::string>& skipped) const {
  std::set<std::string> done;
  // The line that sets the variable now, or empty when it is at its default or cannot be
  // written as a console line.
  auto settingLine = [&](const std::string& name) -> std::string {
    done.insert(name);
    const CVarEntry& entry = *console.findCvar(name);
    const std::string& value = valueToSave(console, section, name);
    if (value == entry.registration.defaultValue) return {};
    if (!writableName(name)) {
      skipped.push_back(excerpt(name, 60) +
                        ": the name cannot be written as a console line, not saved");
      return {};
    }
    if (!carriable(value)) {
      skipped.push_back(name + ": the value cannot be written as a console line, not saved");
      return {};
    }
    return name + " \"" + value + "\"\n";
  };
  // The section's variables that no line of it holds yet.
  auto rest = [&] {
    std::string lines;
    for (const std::string& name : console.cvarNames()) {
      if (savedValue(console, name, module) == nullptr || done.contains(name)) continue;
      lines += settingLine(name);
    }
    return lines;
  };
  // The saved variable of the module a line sets, or empty.
  auto settingOf = [&](const Line& line) -> std::string {
    const std::string_view text = content(line.text);
    if (blankOrComment(text)) return {};
    const ParsedLine parsed = parseConsoleLine(text);
    if (!parsed.error.empty() || parsed.words.size() != 2) return {};
    return savedValue(console, parsed.words.front(), module) != nullptr ? parsed.words.front()
                                                                        : std::string();
  };
  std::string text = exists_ ? "" : kHeader;
  std::string current;  // the section of the lines so far
  bool seen = section.empty();
  for (const Line& line : lines_) {
    if (line.header) {
      if (current == section) text += rest();  // the end of the section
      current = line.section;
      seen = seen || current == section;
      text += line.text + "\n";
      continue;
    }
    const bool own = line.section == section;
    if (own || line.section.empty()) {
      if (const std::string name = settingOf(line); !name.empty()) {
        // The first line of a variable takes its new value in place; repeats go, and so do
        // lines before any section that the plugin's section now holds.
        if (own && !done.contains(name)) text += settingLine(name);
        continue;
      }
    }
    text += line.text + "\n";
  }
  if (current == section) {
    text += rest();
  } else if (!seen) {
    if (std::string lines = rest(); !lines.empty()) text += "[" + section + "]\n" + lines;
  }
  return text;
}

bool SettingsFile::writableSection(std::string_view name) {
  if (name.empty() || name.size() > kMaxSectionName) return false;
  if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
    return false;
  for (char c : name) {
    if (c == '[' || c == ']' || isControlCharacter(c)) return false;
  }
  return true;
}

Result<SettingsFile::Saved> SettingsFile::save(const Console& console, std::string_view plugin,
                                               int module) {
  if (!writableSection(plugin)) {
    return fail(Velkor::ErrorKind::output,
                path_ + ": the plugin name " + excerpt(plugin, 60) +
                    " cannot name a section of the file (a bracket, a control character, "
                    "blanks at an end or too long), so its values are not saved");
  }
  return saveSection(console, std::string(plugin), module);
}

Result<SettingsFile::Saved> SettingsFile::save(const Console& console) {
  return saveSection(console, "", kAnyModule);
}

Result<SettingsFile::Saved> SettingsFile::saveSection(const Console& console,
                                                      const std::string& section, int module) {
  if (!usable_)
    return fail(Velkor::ErrorKind::output,
                path_ + ": " + whyUnusable_ + ", so it is left as it is");
  Saved saved;
  if (!changed(console, section, module)) return saved;
  // Another run may have saved its own section since this one read the file: the file is read
  // again, under the lock that run took too, and this section is written into what it holds now.
  const FolderLock lock(path_);
  removeStaleTemporaryFiles(path_);  // of runs killed while they saved
  auto noted = std::move(loadedValues_);
  const std::vector<std::string> problems = read();
  loadedValues_ = std::move(noted);
  if (!usable_) {
    return fail(Velkor::ErrorKind::output,
                path_ + ": " + whyUnusable_ + " now, so it is left as it is");
  }
  (void)problems;  // they name the file as a whole, which usable_ sums up
  const std::string text = render(console, section, module, saved.skipped);
  if (Status written = writeFileAtomically(path_, text); !written) return written;
  exists_ = true;
  parse(text);
  noteValues(console, section, module, true);
  saved.wrote = true;
  return saved;
}

}  // namespace Velkor
