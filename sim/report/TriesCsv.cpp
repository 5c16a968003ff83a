// Tries as CSV.
#include "sim/report/TriesCsv.h"

#include <cstdio>

#include "sim/files/OutputFile.h"

namespace sim {
namespace {

const char* resultName(TryResult result) {
  switch (result) {
    case TryResult::passed:
      return "passed";
    case TryResult::failed:
      return "failed";
    case TryResult::none:
      break;
  }
  // Reached for none, and for a value outside the enumerators.
  return "none";
}

// A cell quoted when it holds a comma, a quote or a line break (a quote doubled).
void appendCell(const std::string& text, std::string& out) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  // The text 5" jump becomes "5"" jump" in the file.
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

// One row for each try, in the order given; no tries leave just the header line. The pushes below
// must keep the header's column order.
std::string triesCsv(std::span<const Try> tries) {
  std::string out =
      "try,exercise,result,number,unit,ticks,boost_ticks,powerslide_ticks,start_tick,"
      "start_seconds\n";
  for (const Try& t : tries) {
    out += std::to_string(t.index);
    out.push_back(',');
    appendCell(t.exercise, out);
    out.push_back(',');
    out += resultName(t.result);
    out.push_back(',');
    // Without a number the cell stays empty, but its commas remain, so later columns do not shift.
    if (t.number) out += std::to_string(*t.number);
    out.push_back(',');
    appendCell(t.unit, out);
    // The start tick comes last here, unlike in the report page's data, to sit beside its seconds.
    for (const std::uint64_t n : {t.ticks, t.boostTicks, t.powerslideTicks, t.start}) {
      out.push_back(',');
      out += std::to_string(n);
    }
    // The game runs 120 ticks a second.
    char seconds[32];
    // Starting at tick 300 gives 2.500. This also writes the comma before the cell and ends the
    // row.
    std::snprintf(seconds, sizeof seconds, ",%.3f\n", static_cast<double>(t.start) / 120.0);
    out += seconds;
  }
  return out;
}

Velkor::Status writeTriesCsv(const std::string& path, std::span<const Try> tries) {
  return OutputFile::writeWhole(path, triesCsv(tries));
}

}  // namespace sim
