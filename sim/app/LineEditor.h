// Reading interactive console lines. On a terminal with line editing (libedit) a line can be
// edited, earlier lines come back with the arrow keys and are kept in a history file between
// runs, and Tab completes names; without it lines are read plainly from standard input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The largest history file read, in bytes (a thousand lines of a few dozen bytes each fit).
inline constexpr std::uint64_t kMaxHistoryFile = std::uint64_t{1} << 20;

// Names that start with the given prefix.
using Completer = std::function<std::vector<std::string>(const std::string& prefix)>;

class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Shows the prompt and reads one line (without its line end); false at the end of input.
  virtual bool readLine(const std::string& prompt, std::string& line) = 0;
};

// The best editor this build has. historyFile (empty: none) is read now and written as lines
// are entered, each time whole through a new file put in its place (OutputFile.h); the caller
// has checked it (a regular file of at most kMaxHistoryFile bytes, no other file of the run).
// complete offers names for the word under the cursor.
std::unique_ptr<LineEditor> makeLineEditor(const std::string& historyFile, Completer complete);

// True when this build edits lines (libedit); false for plain reading.
bool lineEditingAvailable();

}  // namespace sim
