// Plain line reading for builds without libedit: the prompt on standard error, lines from
// standard input (the terminal's own line editing), no history and no completion. On POSIX
// systems Ctrl-C at the prompt ends the input as Ctrl-D does, so the run ends as usual instead
// of being killed: the terminal keeps a line to itself until Enter, so whether anything was
// typed cannot be known.
#include <iostream>

#if !defined(_WIN32)
#include "sim/app/InterruptibleInput.h"
#endif
#include "sim/app/LineEditor.h"

namespace sim {
namespace {

class PlainLineEditor final : public LineEditor {
 public:
  bool readLine(const std::string& prompt, std::string& line) override {
#if !defined(_WIN32)
    InterruptibleInput input;  // before the prompt: Ctrl-C from the moment it shows
    std::cerr << prompt << std::flush;
    line.clear();
    for (char byte = 0;;) {
      const ssize_t got = input.read(&byte, 1);
      if (got < 0) return false;           // Ctrl-C or an error: the end of input
      if (got == 0) return !line.empty();  // the end, after a last line without its end
      if (byte == '\n') return true;
      line.push_back(byte);
    }
#else
    std::cerr << prompt << std::flush;
    return static_cast<bool>(std::getline(std::cin, line));
#endif
  }
};

}  // namespace

std::unique_ptr<LineEditor> makeLineEditor(const std::string&, Completer) {
  return std::make_unique<PlainLineEditor>();
}

bool lineEditingAvailable() {
  return false;
}

}  // namespace sim
