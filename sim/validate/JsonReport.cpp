// The JSON of a validation run.
#include "sim/validate/JsonReport.h"

#include <cstdio>

#include "sim/files/OutputFile.h"

namespace sim {
namespace {

// Builds the report as one string and writes it out whole. jsonText goes through the results once,
// collecting the check entries and the counts together, then puts the counts ahead of the entries.
// Text values pass through quoted, while numbers are written bare.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

const char* verdictName(CheckResult::Verdict verdict) {
  switch (verdict) {
    case CheckResult::Verdict::Pass:
      return "pass";
    case CheckResult::Verdict::Fail:
      return "fail";
    case CheckResult::Verdict::Skip:
      return "skip";
  }
  // Reached only by a value outside the enum, which then reads as a failure.
  return "fail";
}

}  // namespace

std::string jsonText(const ValidationSummary& summary) {
  int counts[3] = {0, 0, 0};
  std::string checks;
  for (const CheckResult& result : summary.results) {
    // The verdict's numeric value is the index, so Pass, Fail and Skip must stay 0, 1 and 2 to
    // match the fields below.
    ++counts[static_cast<int>(result.verdict)];
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", result.seconds);
    // The separator goes before each entry but the first, so no trailing comma is left; with no
    // results the array is simply empty.
    if (!checks.empty()) checks += ",\n";
    checks += "    {\"name\": " + quoted(result.name) +
              ", \"result\": " + quoted(verdictName(result.verdict)) +
              ", \"detail\": " + quoted(result.detail) + ", \"replay\": " + quoted(result.replay) +
              ", \"seconds\": " + time + "}";
  }
  return "{\n  \"module\": " + quoted(summary.module) +
         ",\n  \"strictness\": " + std::to_string(summary.strictness) +
         ",\n  \"seed\": " + std::to_string(summary.seed) +
         ",\n  \"passed\": " + std::to_string(counts[0]) +
         ",\n  \"failed\": " + std::to_string(counts[1]) +
         ",\n  \"skipped\": " + std::to_string(counts[2]) + ",\n  \"checks\": [\n" + checks +
         "\n  ]\n}\n";
}

Velkor::Status writeJson(const std::string& path, const ValidationSummary& summary) {
  return OutputFile::writeWhole(path, jsonText(summary));
}

}  // namespace sim
