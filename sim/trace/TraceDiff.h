// The first difference between an expected trace and a run's trace, as a short unified diff:
// the frame it is in, the differing lines and a few lines around them, with their line numbers
// in both files. Golden-trace runs (velkor-sim --expect) report it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct TraceNames {
  std::string expected;  // the expected trace's file
  std::string actual;    // the run's trace file, or a name such as "(this run)"
};

// Nothing when the two texts are equal byte for byte. Otherwise a few lines like:
//   first difference in frame 2, line 120
//   --- expected out/a.trace:120
//   +++ actual (this run):120
//   @@ -117,7 +117,7 @@ frame 2
//    unchanged line
//   -expected line
//   +actual line
// with context lines of unchanged text on each side (fewer at either end of the file). Lines
// that differ only in their ends (CR LF, no final line end) are said to. The report stays short
// whatever the texts hold: at most a few differing lines on each side, each cut after a few
// hundred bytes, control bytes and bytes that are not UTF-8 written as \xNN.
std::optional<std::string> traceDifference(std::string_view expected, std::string_view actual,
                                           const TraceNames& names, int context = 3);

}  // namespace sim
