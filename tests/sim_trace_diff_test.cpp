// The first difference of two traces as a short unified diff: where it is, the lines around it
// and their numbers in both files, and nothing when the traces are equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sim/trace/TraceDiff.h"

namespace {

const sim::TraceNames kNames{"golden.trace", "run.trace"};

// Ten lines: a log line, frame 1 with four calls, frame 2 with three calls, a log line.
const std::string kTrace =
    "log loaded\n"
    "frame 1\n"
    "SetColor 1 1 1 1\n"
    "DrawLine 0 0 1 1\n"
    "DrawLine 1 1 2 2\n"
    "DrawString \"a\"\n"
    "frame 2\n"
    "SetColor 2 2 2 2\n"
    "DrawLine 5 5 6 6\n"
    "log unloaded\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(TraceDiff, EqualTracesHaveNoDifference) {
  EXPECT_FALSE(sim::traceDifference(kTrace, kTrace, kNames).has_value());
  EXPECT_FALSE(sim::traceDifference("", "", kNames).has_value());
}

TEST(TraceDiff, AChangedLineIsShownWithThreeLinesAroundIt) {
  const auto diff = sim::traceDifference(
      kTrace, replaced(kTrace, "DrawLine 1 1 2 2", "DrawLine 1 1 2 3"), kNames);
  ASSERT_TRUE(diff.has_value());
  EXPECT_EQ(*diff,
            "first difference in frame 1, line 5\n"
            "--- expected golden.trace:5\n"
            "+++ actual run.trace:5\n"
            "@@ -2,7 +2,7 @@ frame 1\n"
            " frame 1\n"
            " SetColor 1 1 1 1\n"
            " DrawLine 0 0 1 1\n"
            "-DrawLine 1 1 2 2\n"
            "+DrawLine 1 1 2 3\n"
            " DrawString \"a\"\n"
            " frame 2\n"
            " SetColor 2 2 2 2\n");
}

// Lines added, lost or changed in several places: the diff shows the first place only, up to
// where the traces agree again, with the right line numbers on each side.
TEST(TraceDiff, OnlyTheFirstDifferenceIsShown) {
  struct Case {
    const char* what;
    std::string actual;
    std::string expected;  // the report from its @@ line on
  };
  const Case cases[] = {
      {"an added line", replaced(kTrace, "DrawString \"a\"\n", "DrawString \"a\"\nFillBox 1 1\n"),
       "@@ -4,6 +4,7 @@ frame 1\n DrawLine 0 0 1 1\n DrawLine 1 1 2 2\n DrawString \"a\"\n"
       "+FillBox 1 1\n frame 2\n SetColor 2 2 2 2\n DrawLine 5 5 6 6\n"},
      {"a lost line", replaced(kTrace, "SetColor 2 2 2 2\n", ""),
       "@@ -5,6 +5,5 @@ frame 2\n DrawLine 1 1 2 2\n DrawString \"a\"\n frame 2\n"
       "-SetColor 2 2 2 2\n DrawLine 5 5 6 6\n log unloaded\n"},
      {"a cut trace", kTrace.substr(0, kTrace.find("frame 2")),
       "@@ -4,7 +4,3 @@ frame 2\n DrawLine 0 0 1 1\n DrawLine 1 1 2 2\n DrawString \"a\"\n"
       "-frame 2\n-SetColor 2 2 2 2\n-DrawLine 5 5 6 6\n-log unloaded\n"},
      {"two changes", replaced(replaced(kTrace, "log loaded", "log Loaded"), "5 5", "7 7"),
       "@@ -1,4 +1,4 @@\n-log loaded\n+log Loaded\n frame 1\n SetColor 1 1 1 1\n"
       " DrawLine 0 0 1 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto diff = sim::traceDifference(kTrace, c.actual, kNames);
    ASSERT_TRUE(diff.has_value());
    const auto hunk = diff->find("@@ ");
    ASSERT_NE(hunk, std::string::npos) << *diff;
    EXPECT_EQ(diff->substr(hunk), c.expected) << *diff;
  }
}

TEST(TraceDiff, TheFrameOrItsAbsenceIsNamed) {
  const auto early = sim::traceDifference(kTrace, replaced(kTrace, "loaded", "started"), kNames);
  ASSERT_TRUE(early.has_value());
  EXPECT_EQ(early->substr(0, early->find('\n')), "first difference before the first frame, line 1");
  const auto late =
      sim::traceDifference(kTrace, replaced(kTrace, "log unloaded", "log gone"), kNames);
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(late->substr(0, late->find('\n')), "first difference in frame 2, line 10");
}

// Traces that differ beyond the search window show a bounded number of lines, never the rest.
TEST(TraceDiff, AWholeOtherTraceShowsAFewLinesOnly) {
  std::string expected, actual;
  for (int i = 0; i < 1000; ++i) {
    expected += "DrawLine " + std::to_string(i) + " 0 0 0\n";
    actual += "DrawLine " + std::to_string(i) + " 1 1 1\n";
  }
  const auto diff = sim::traceDifference(expected, actual, kNames);
  ASSERT_TRUE(diff.has_value());
  EXPECT_LT(std::count(diff->begin(), diff->end(), '\n'), 25) << *diff;
  EXPECT_NE(diff->find("\n-DrawLine 0 0 0 0\n"), std::string::npos) << *diff;
  EXPECT_NE(diff->find("\n+DrawLine 0 1 1 1\n"), std::string::npos) << *diff;
  EXPECT_NE(diff->find("do not agree again"), std::string::npos) << *diff;
}

TEST(TraceDiff, LineEndsAreTold) {
  const auto unterminated =
      sim::traceDifference(kTrace, kTrace.substr(0, kTrace.size() - 1), kNames);
  ASSERT_TRUE(unterminated.has_value());
  EXPECT_NE(unterminated->find("the run's trace has no line end after its last line"),
            std::string::npos)
      << *unterminated;
  const auto crlf =
      sim::traceDifference(kTrace, replaced(kTrace, "frame 2\n", "frame 2\r\n"), kNames);
  ASSERT_TRUE(crlf.has_value());
  EXPECT_NE(crlf->find("differ only in their line ends"), std::string::npos) << *crlf;
}

// A golden file whose line ends all differ never agrees again with the run's trace: the note
// still says what the difference is, however long the files.
TEST(TraceDiff, LineEndsAreToldWhenTheTracesDoNotAgreeAgain) {
  std::string lf, crlf;
  for (int i = 0; i < 100; ++i) {
    lf += "DrawLine " + std::to_string(i) + " 0 0 0\n";
    crlf += "DrawLine " + std::to_string(i) + " 0 0 0\r\n";
  }
  struct Case {
    const char* what;
    std::string expected;
    std::string actual;
    bool note;
  };
  const Case cases[] = {
      {"CR LF throughout", crlf, lf, true},
      {"CR LF from the middle on", lf.substr(0, lf.size() / 2) + crlf.substr(crlf.size() / 2), lf,
       true},
      {"CR LF and a changed line beyond the window", crlf,
       replaced(lf, "DrawLine 90 0 0 0", "DrawLine 90 1 0 0"), false},
      {"CR LF and one line more", crlf, lf + "log unloaded\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto diff = sim::traceDifference(c.expected, c.actual, kNames);
    ASSERT_TRUE(diff.has_value());
    EXPECT_EQ(diff->find("differ only in their line ends") != std::string::npos, c.note) << *diff;
    EXPECT_LE(std::count(diff->begin(), diff->end(), '\n'), 25) << *diff;
  }
}

// Whatever the lines hold, the report stays short and plain text: a long line is cut with the
// count of what was left out, control bytes and bytes that are not UTF-8 are written as \xNN,
// and no more than eight lines of a side are shown.
TEST(TraceDiff, TheReportIsBoundedAndPrintable) {
  std::string manyAdded;
  for (int i = 0; i < 30; ++i) manyAdded += "FillBox " + std::to_string(i) + " 1\n";
  struct Case {
    const char* what;
    std::string actual;
    std::string shown;  // within the report
    std::size_t most;   // the report's largest size in bytes
  };
  const Case cases[] = {
      {"a line of 5 MB", replaced(kTrace, "DrawString \"a\"", std::string(5'000'000, 'y')),
       "+" + std::string(200, 'y') + "... (4999800 more bytes)\n", 2000},
      {"control bytes", replaced(kTrace, "DrawString \"a\"", "\x1b[31m\x01\x7f"),
       "+\\x1b[31m\\x01\\x7f\n", 1000},
      {"bytes that are not UTF-8", replaced(kTrace, "DrawString \"a\"", "\xff\xc3 \xc3\xa9"),
       "+\\xff\\xc3 \xc3\xa9\n", 1000},
      {"thirty added lines", replaced(kTrace, "frame 2\n", manyAdded + "frame 2\n"),
       "+FillBox 7 1\n+... (22 more lines)\n frame 2\n", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto diff = sim::traceDifference(kTrace, c.actual, kNames);
    ASSERT_TRUE(diff.has_value());
    EXPECT_NE(diff->find(c.shown), std::string::npos) << *diff;
    EXPECT_LT(diff->size(), c.most) << diff->substr(0, 2000);
    EXPECT_EQ(
        std::count_if(diff->begin(), diff->end(),
                      [](char ch) { return static_cast<unsigned char>(ch) < 0x20 && ch != '\n'; }),
        0);
  }
}

}  // namespace
