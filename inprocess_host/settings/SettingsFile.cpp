// Reading and writing the saved console variables; the format is described in the header.
#include "inprocess_host/settings/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "inprocess_host/console/ConsoleLine.h"
#include "inprocess_host/settings/AtomicFile.h"
#include "inprocess_host/support/ControlCharacters.h"

namespace Velkor {
namespace {

constexpr const char* kHeader =
    "# Saved console variables, run as console lines right after the module loads.\n";

bool carriable(std::string_view value) {
  for (char c : value) {
    if (c == '"' || isLineControlCharacter(c)) return false;
  }
  return value.size() < kMaxLineLength / 2;
}

// The saved variable's value, or null when the name is not a registered saved variable.
const std::string* savedValue(const Console& console, const std::string& name) {
  const CVarEntry* entry = console.findCvar(name);
  return entry != nullptr && entry->registration.saveToConfig ? &entry->value : nullptr;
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

std::vector<std::string> SettingsFile::load(Console& console) {
  std::vector<std::string> problems;
  lines_.clear();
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
    noteValues(console);
    return problems;
  }
  exists_ = true;
  if (error) return refuse("cannot read: " + error.message());
  if (!std::filesystem::is_regular_file(status)) return refuse("not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  if (error) return refuse("cannot read: " + error.message());
  if (size > kMaxSize) return refuse("larger than 1 MiB");
  Result<std::string> read = readAtMost(path_, kMaxSize);
  if (!read) return refuse(read.message());
  if (read->size() > kMaxSize) return refuse("larger than 1 MiB");
  const std::string& text = *read;

  // First the whole file is read as lines, so that one that is not a settings file at all (a
  // text, a program) is neither run nor replaced.
  struct Read {
    std::string text;
    ParsedLine parsed;
  };
  std::vector<Read> readLines;
  std::size_t contentLines = 0, foreignLines = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    std::string_view content = line;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    const std::size_t first = content.find_first_not_of(" \t");
    const bool blank = first == std::string_view::npos;
    const bool comment = !blank && content[first] == '#';
    ParsedLine parsed = blank || comment ? ParsedLine() : parseConsoleLine(content);
    if (!blank) ++contentLines;
    if (!blank && !comment && (!parsed.error.empty() || parsed.words.size() != 2)) ++foreignLines;
    readLines.push_back({std::move(line), std::move(parsed)});
  }
  if (foreignLines * 2 > contentLines) {
    return refuse("not a settings file (" + std::to_string(foreignLines) + " of " +
                  std::to_string(contentLines) + " lines are not NAME \"VALUE\")");
  }
  usable_ = true;

  int number = 0;
  for (Read& line : readLines) {
    ++number;
    lines_.push_back({line.text, {}});
    const std::string where = path_ + ":" + std::to_string(number) + ": ";
    const ParsedLine& parsed = line.parsed;
    if (!parsed.error.empty()) {
      problems.push_back(where + parsed.error + ", line ignored");
      continue;
    }
    if (parsed.words.empty()) continue;  // blank or a comment
    if (parsed.words.size() != 2) {
      problems.push_back(where + "expected NAME \"VALUE\", line ignored");
      continue;
    }
    const std::string& name = parsed.words.front();
    const CVarEntry* entry = console.findCvar(name);
    if (entry == nullptr) {
      problems.push_back(where + "no console variable " + name + " is registered, line kept");
      continue;
    }
    if (!entry->registration.saveToConfig) {
      problems.push_back(where + name + " is not saved between runs, line ignored");
      continue;
    }
    lines_.back().setting = name;
    std::string_view content = line.text;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    (void)console.executeLine(content);  // a refused value is logged by the console
  }
  noteValues(console);
  return problems;
}

void SettingsFile::noteValues(const Console& console) {
  loadedValues_.clear();
  for (const std::string& name : console.cvarNames()) {
    if (const std::string* value = savedValue(console, name)) loadedValues_[name] = *value;
  }
}

bool SettingsFile::changed(const Console& console) const {
  for (const std::string& name : console.cvarNames()) {
    const std::string* value = savedValue(console, name);
    if (value == nullptr) continue;
    const auto loaded = loadedValues_.find(name);
    // A variable registered since the file was read started at its default.
    const std::string& before = loaded != loadedValues_.end()
                                    ? loaded->second
                                    : console.findCvar(name)->registration.defaultValue;
    if (*value != before) return true;
  }
  return false;
}

std::string SettingsFile::render(const Console& console, std::vector<std::string>& skipped) const {
  std::set<std::string> done;
  // The line that sets the variable now, or empty when it is at its default or cannot be
  // written as a console line.
  auto settingLine = [&](const std::string& name) -> std::string {
    done.insert(name);
    const CVarEntry& entry = *console.findCvar(name);
    if (entry.value == entry.registration.defaultValue) return {};
    if (!carriable(entry.value)) {
      skipped.push_back(name + ": the value cannot be written as a console line, not saved");
      return {};
    }
    return name + " \"" + entry.value + "\"";
  };
  std::string text = exists_ ? "" : kHeader;
  for (const Line& line : lines_) {
    if (line.setting.empty()) {
      text += line.text + "\n";
    } else if (!done.contains(line.setting) && savedValue(console, line.setting) != nullptr) {
      // The first line of a variable takes its new value in place; repeats go.
      if (std::string now = settingLine(line.setting); !now.empty()) text += now + "\n";
    }
  }
  for (const std::string& name : console.cvarNames()) {
    if (savedValue(console, name) == nullptr || done.contains(name)) continue;
    if (std::string now = settingLine(name); !now.empty()) text += now + "\n";
  }
  return text;
}

Result<SettingsFile::Saved> SettingsFile::save(const Console& console) {
  if (!usable_)
    return fail(Velkor::ErrorKind::output,
                path_ + ": " + whyUnusable_ + ", so it is left as it is");
  Saved saved;
  if (!changed(console)) return saved;
  const std::string text = render(console, saved.skipped);
  if (Status written = writeFileAtomically(path_, text); !written) return written;
  exists_ = true;
  lines_.clear();
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    const ParsedLine parsed = parseConsoleLine(line);
    const bool setting = parsed.error.empty() && parsed.words.size() == 2 &&
                         savedValue(console, parsed.words.front()) != nullptr;
    lines_.push_back({line, setting ? parsed.words.front() : std::string()});
    start = end + 1;
  }
  noteValues(console);
  saved.wrote = true;
  return saved;
}

}  // namespace Velkor
