// The console line of the live window: the line being typed, the lines typed before (history,
// walked with Up and Down) and the last lines of output shown above it. It only keeps text;
// the session runs the lines.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class LiveConsole {
 public:
  static constexpr std::size_t kMaxLineLength = 256;
  static constexpr std::size_t kMaxHistory = 100;
  static constexpr std::size_t kMaxOutput = 1000;

  bool isOpen() const { return open_; }
  void setOpen(bool open) { open_ = open; }

  // Adds typed text at the end of the line; only printable ASCII is taken (the backquote,
  // which opens and closes the console, never is), up to kMaxLineLength characters.
  void type(std::string_view text);
  void backspace();
  // Ends the line: returns it (when not blank), keeps it in the history and echoes it in the
  // output; the line is empty afterwards.
  std::optional<std::string> submit();
  // Walks the history: back to older lines, forward to newer ones and past the newest to an
  // empty line. A line being typed is replaced.
  void historyBack();
  void historyForward();

  // Adds output lines; one text with line breaks gives one line each.
  void print(std::string_view text);

  const std::string& line() const { return line_; }
  const std::deque<std::string>& history() const { return history_; }
  // Every line of output kept, oldest first.
  const std::deque<std::string>& output() const { return output_; }
  // Lines printed so far, those no longer kept included.
  std::size_t printed() const { return printed_; }
  // The last count lines of output, oldest first.
  std::vector<std::string> lastOutput(std::size_t count) const;

 private:
  bool open_ = false;
  std::string line_;
  std::deque<std::string> history_;
  std::size_t historyAt_ = 0;  // history_.size(): not in the history
  std::deque<std::string> output_;
  std::size_t printed_ = 0;
};

}  // namespace sim
