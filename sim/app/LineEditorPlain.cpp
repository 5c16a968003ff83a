// Plain line reading for builds without libedit: the prompt on standard error, lines from
// standard input, no history and no completion.
#include <iostream>

#include "sim/app/LineEditor.h"

namespace sim {
namespace {

class PlainLineEditor final : public LineEditor {
 public:
  bool readLine(const std::string& prompt, std::string& line) override {
    std::cerr << prompt << std::flush;
    return static_cast<bool>(std::getline(std::cin, line));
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
