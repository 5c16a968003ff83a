// Reading and writing the saved console variables; the format is described in the header.
#include "inprocess_host/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "inprocess_host/AtomicFile.h"
#include "inprocess_host/ConsoleLine.h"

namespace Velkor {
namespace {

// Turns a text file into console assignments and the console's values back into that text. What
// load learns steers the later save: the text it saw, the lines it could not place and whether the
// file was readable at all. The text is compared with a fresh render to avoid needless writes, the
// unplaced lines are appended to it, and an unreadable file blocks writing. A save without an
// earlier load has nothing to compare with and so writes.
constexpr const char* kHeader =
    "# Saved console variables, run as console lines right after the module loads.\n";

// Going through unsigned char keeps bytes from 0x80 up, such as UTF-8 text, from counting as
// negative and so as control characters. The length limit leaves half a console line for the name,
// the quotes and the space.
bool carriable(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || (byte < 0x20 && c != '\t') || byte == 0x7f) return false;
  }
  return value.size() < kMaxLineLength / 2;
}

}  // namespace

std::vector<std::string> SettingsFile::load(Console& console) {
  std::vector<std::string> problems;
  keptLines_.clear();
  unreadable_ = false;
  std::error_code error;
  const auto status = std::filesystem::status(path_, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    problems.push_back(path_ + ":0: not a regular file, ignored");
    unreadable_ = true;
    return problems;
  }
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    const bool missing = errno == ENOENT;
    if (!missing) problems.push_back(path_ + ":0: cannot read: " + std::strerror(errno));
    lastText_.clear();
    // A missing file counts as known and empty, so save can skip creating one that would hold just
    // the header.
    known_ = missing;
    unreadable_ = !missing;
    return problems;
  }
  std::ostringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  if (in.bad() || text.size() > kMaxSize) {
    problems.push_back(path_ + ":0: " + (in.bad() ? "read error" : "larger than 1 MiB") +
                       ", ignored");
    unreadable_ = true;
    return problems;
  }
  lastText_ = text;
  known_ = true;

  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const std::string where = path_ + ":" + std::to_string(number) + ": ";
    // Files with CRLF line ends leave a '\r' after getline splits at '\n'; it must not reach the
    // parser or keptLines_.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const ParsedLine parsed = parseConsoleLine(line);
    if (!parsed.error.empty()) {
      problems.push_back(where + parsed.error + ", line ignored");
      continue;
    }
    // Comment lines are not kept, so the next written file has kHeader as its one comment, apart
    // from kept lines.
    if (parsed.words.empty() || parsed.words.front().starts_with("#")) continue;
    if (parsed.words.size() != 2) {
      problems.push_back(where + "expected NAME \"VALUE\", line ignored");
      continue;
    }
    const std::string& name = parsed.words.front();
    // Looking the name up first means that a line whose first word is no registered variable never
    // reaches executeLine.
    const CVarEntry* entry = console.findCvar(name);
    if (entry == nullptr) {
      problems.push_back(where + "no console variable " + name + " is registered, line kept");
      keptLines_.push_back(line);
      continue;
    }
    if (!entry->registration.saveToConfig) {
      problems.push_back(where + name + " is not saved between runs, line ignored");
      continue;
    }
    console.executeLine(line);
  }
  return problems;
}

std::string SettingsFile::render(const Console& console, std::vector<std::string>& skipped) const {
  std::string text = kHeader;
  for (const std::string& name : console.cvarNames()) {
    const CVarEntry& entry = *console.findCvar(name);
    // With default "1", a value of "1" writes no line and "0" writes NAME "0"; setting a variable
    // back to its default thus removes its line at the next write.
    if (!entry.registration.saveToConfig || entry.value == entry.registration.defaultValue) {
      continue;
    }
    if (!carriable(entry.value)) {
      skipped.push_back(name + ": the value cannot be written as a console line, not saved");
      continue;
    }
    text += name + " \"" + entry.value + "\"\n";
  }
  for (const std::string& line : keptLines_) text += line + "\n";
  return text;
}

std::string SettingsFile::save(const Console& console, std::vector<std::string>& skipped) {
  wrote_ = false;
  if (unreadable_) return "the file could not be read, so it is left as it is";
  const std::string text = render(console, skipped);
  if (known_ && text == lastText_) return {};
  // Nothing to keep and no file yet: leave the disk alone.
  if (known_ && lastText_.empty() && text == kHeader) return {};
  // On failure lastText_ and known_ stay as they were, so a later save compares with the old
  // content and tries again.
  if (std::string error = writeFileAtomically(path_, text); !error.empty()) return error;
  lastText_ = text;
  known_ = true;
  wrote_ = true;
  return {};
}

}  // namespace Velkor
