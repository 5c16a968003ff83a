// The JUnit XML of a validation run.
#include "sim/validate/JunitReport.h"

#include <cstdio>

#include "sim/files/MarkupText.h"
#include "sim/files/OutputFile.h"

namespace sim {
namespace {

// Builds the XML in two passes over the results, because the testsuite tag carries totals that
// must be known before the first testcase is written. Names, details and replay commands go
// through markupText, and writeJunit hands the finished string over in one piece.
std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

std::string junitText(const ValidationSummary& summary) {
  int failures = 0;
  int skipped = 0;
  double total = 0.0;
  for (const CheckResult& result : summary.results) {
    failures += result.verdict == CheckResult::Verdict::Fail ? 1 : 0;
    skipped += result.verdict == CheckResult::Verdict::Skip ? 1 : 0;
    // Summed before rounding, so the total can differ from the printed times: three checks of
    // 0.0004 s each show 0.000, but the suite shows 0.001.
    total += result.seconds;
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n";
  // The errors attribute is fixed at 0, since each failed check is counted under failures.
  xml += "  <testsuite name=\"velkor-validate " + markupText(summary.module) + "\" tests=\"" +
         std::to_string(summary.results.size()) + "\" failures=\"" + std::to_string(failures) +
         "\" errors=\"0\" skipped=\"" + std::to_string(skipped) + "\" time=\"" + seconds(total) +
         "\">\n";
  xml += "    <properties>\n      <property name=\"strictness\" value=\"" +
         std::to_string(summary.strictness) + "\"/>\n      <property name=\"seed\" value=\"" +
         std::to_string(summary.seed) + "\"/>\n    </properties>\n";
  for (const CheckResult& result : summary.results) {
    // The opening tag is left without its closing bracket; the case for the verdict adds it, the
    // body and the end tag. A new verdict needs a case of its own here, or its element stays open.
    xml += "    <testcase classname=\"velkor-validate\" name=\"" + markupText(result.name) +
           "\" time=\"" + seconds(result.seconds) + "\"";
    switch (result.verdict) {
      case CheckResult::Verdict::Pass:
        xml += ">\n      <system-out>" + markupText(result.detail) +
               "</system-out>\n    </testcase>\n";
        break;
      case CheckResult::Verdict::Fail:
        // The detail becomes the message and the replay command the body, so a reader of the
        // report can run the failed check again.
        xml += ">\n      <failure message=\"" + markupText(result.detail) +
               "\">replay: " + markupText(result.replay) + "</failure>\n    </testcase>\n";
        break;
      case CheckResult::Verdict::Skip:
        xml +=
            ">\n      <skipped message=\"" + markupText(result.detail) + "\"/>\n    </testcase>\n";
        break;
    }
  }
  xml += "  </testsuite>\n</testsuites>\n";
  return xml;
}

Velkor::Status writeJunit(const std::string& path, const ValidationSummary& summary) {
  return OutputFile::writeWhole(path, junitText(summary));
}

}  // namespace sim
