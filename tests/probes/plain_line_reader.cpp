// Reads lines with the plain line reader (the one builds without libedit use) and shows each
// as "[line]", then "end of input": the terminal tests type into it.
#include <iostream>

#include "sim/app/LineEditor.h"

int main() {
  const auto editor = sim::makeLineEditor("", {});
  for (std::string line; editor->readLine("> ", line);)
    std::cout << "[" << line << "]\n" << std::flush;
  std::cout << "end of input\n";
  return 0;
}
