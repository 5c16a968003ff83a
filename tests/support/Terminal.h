// A program run at a pseudo-terminal, as a person at a terminal runs it: keys are typed into
// it, what it shows is read back, and its exit status is waited for. POSIX systems only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace test {

class Terminal {
 public:
  // Starts the program (arguments[0] is its path) with the variables added to its environment.
  Terminal(const std::vector<std::string>& arguments,
           const std::vector<std::pair<std::string, std::string>>& environment = {});
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Types the keys (Ctrl-C is "\x03": the terminal turns it into an interrupt).
  void type(const std::string& keys);
  // Reads what the program shows until the text appears after what earlier waits consumed;
  // false when it does not within the time (or the program ends first).
  bool waitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Waits until the program reads key by key (a line editor has taken the terminal out of its
  // own line mode), so that a key typed now reaches the editor, not the terminal's line buffer.
  bool waitForEditing(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // The program's exit status once it ends, or -1 when it ends by a signal or does not end
  // within the time (it is then killed).
  int waitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // The signal that ended the program, once waitForExit saw it end by one; 0 otherwise.
  int endingSignal() const { return endingSignal_; }
  // Everything the program showed so far.
  const std::string& shown() const { return shown_; }

 private:
  // Reads what is there within the time; false at the end of the program's output.
  bool readSome(std::chrono::milliseconds timeout);

  pid_t child_ = -1;
  int master_ = -1;
  std::string shown_;
  std::size_t consumed_ = 0;
  int endingSignal_ = 0;
};

}  // namespace test
