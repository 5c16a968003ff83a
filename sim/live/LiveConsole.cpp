// Text kept by the live window's console line.
#include "sim/live/LiveConsole.h"

#include <algorithm>

namespace sim {
namespace {

// Holds the edited line, a bounded history and a bounded output. Submitting moves the line into
// the history and echoes it through print, and the history position equals the history's size
// whenever no old line is being recalled.
bool blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

void LiveConsole::type(std::string_view text) {
  for (char c : text) {
    if (line_.size() >= kMaxLineLength) return;
    const auto byte = static_cast<unsigned char>(c);
    // Tested as unsigned, so every byte of a multi-byte UTF-8 character is dropped.
    if (byte < 0x20 || byte >= 0x7f || c == '`') continue;
    line_.push_back(c);
  }
}

void LiveConsole::backspace() {
  if (!line_.empty()) line_.pop_back();
}

std::optional<std::string> LiveConsole::submit() {
  std::string line = std::move(line_);
  line_.clear();
  historyAt_ = history_.size();
  if (blank(line)) return std::nullopt;
  // A line equal to the newest entry is not stored again, but is still echoed and returned.
  if (history_.empty() || history_.back() != line) {
    history_.push_back(line);
    if (history_.size() > kMaxHistory) history_.pop_front();
  }
  // Set again because the push and the pop may have changed the size.
  historyAt_ = history_.size();
  print("> " + line);
  return line;
}

void LiveConsole::historyBack() {
  if (historyAt_ == 0) return;
  --historyAt_;
  line_ = history_[historyAt_];
}

void LiveConsole::historyForward() {
  if (historyAt_ >= history_.size()) return;
  ++historyAt_;
  line_ = historyAt_ < history_.size() ? history_[historyAt_] : std::string();
}

void LiveConsole::print(std::string_view text) {
  while (true) {
    // A text ending in a line break also adds an empty last line.
    const auto end = text.find('\n');
    output_.emplace_back(text.substr(0, end));
    ++printed_;
    if (output_.size() > kMaxOutput) output_.pop_front();
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string> LiveConsole::lastOutput(std::size_t count) const {
  const std::size_t shown = std::min(count, output_.size());
  return {output_.end() - static_cast<std::ptrdiff_t>(shown), output_.end()};
}

}  // namespace sim
