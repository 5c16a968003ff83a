// Reading a project's skipped checks.
#include "sim/validate/SkipFile.h"

#include "inprocess_host/support/NearName.h"
#include "inprocess_host/support/Trim.h"
#include "sim/files/InputFile.h"
#include "sim/validate/Checks.h"

namespace sim {

// Turns the lines of a text file into a map from check name to reason, in which runValidation
// looks up each chosen check. Each line that is not blank or a comment is split at its first
// colon, and its name must be in the check table. The first line refused ends the reading with an
// error, so the caller never gets half a map.
Velkor::Result<std::map<std::string, std::string>> readSkipFile(const std::string& path) {
  auto opened = FileSource::open(path);
  if (!opened) return opened.status().prefixed(path + ": cannot read the skip file: ");
  LineReader lines(**opened);
  std::map<std::string, std::string> skipped;
  std::vector<std::string> names;
  for (const CheckSpec& check : checkTable()) names.emplace_back(check.name);
  std::string_view line;
  while (lines.next(line)) {
    const std::string_view text = Velkor::trim(line, Velkor::kLineBlanks);
    if (text.empty() || text.front() == '#') continue;
    const std::string at = path + ":" + std::to_string(lines.line()) + ": ";
    const std::size_t colon = text.find(':');
    // Without a colon, substr takes the whole line as the name, so a known name alone gets past
    // findCheck and is refused for its missing reason. Later colons stay in the reason.
    const std::string name(Velkor::trim(text.substr(0, colon), Velkor::kBlanks));
    const std::string reason =
        colon == std::string_view::npos
            ? std::string()
            : std::string(Velkor::trim(text.substr(colon + 1), Velkor::kBlanks));
    if (findCheck(name) == nullptr) {
      std::string message = at + "no check is named \"" + name + "\"";
      if (std::string near = Velkor::didYouMean(name, names); !near.empty()) message += near;
      return Velkor::fail(Velkor::ErrorKind::usage, message + " (--list-checks names them)");
    }
    if (reason.empty()) {
      return Velkor::fail(Velkor::ErrorKind::usage,
                          at + "the skip of " + name + " gives no reason (NAME: REASON)");
    }
    // A name listed twice keeps the later reason.
    skipped[name] = reason;
  }
  // The loop also ends when reading fails, so the status tells that from the end of the file.
  if (!lines.status()) return lines.status().prefixed(path + ": ");
  return skipped;
}

}  // namespace sim
