// Plain line reading for builds without libedit: the prompt on standard error, lines from
// standard input, no history and no completion. Ctrl-C at the prompt ends the input as Ctrl-D
// does (on POSIX systems), so the run ends as usual instead of being killed.
#include <iostream>

#if !defined(_WIN32)
#include <signal.h>
#endif

#include "sim/app/LineEditor.h"

namespace sim {
namespace {

#if !defined(_WIN32)
void ignoreInterrupt(int) {}
#endif

class PlainLineEditor final : public LineEditor {
 public:
  bool readLine(const std::string& prompt, std::string& line) override {
    std::cerr << prompt << std::flush;
#if !defined(_WIN32)
    // No SA_RESTART: Ctrl-C makes the read fail, which ends the input.
    struct sigaction previous {};
    struct sigaction action {};
    action.sa_handler = ignoreInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    sigaction(SIGINT, &previous, nullptr);
    return read;
#else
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
