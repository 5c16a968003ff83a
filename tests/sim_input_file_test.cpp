// Checked line reading of scripts and replays: read errors, the line limit, NUL bytes and line
// ends, fed through byte sources that fail or hand out bytes a few at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/files/InputFile.h"
#include "sim/script/CsvReplay.h"
#include "sim/script/Simulator.h"

namespace {

// Hands out the text at most step bytes a read, then fails with the reason (if any) instead of
// reporting the end.
class ScriptedSource : public sim::ByteSource {
 public:
  ScriptedSource(std::string text, std::size_t step, std::string failure = {})
      : text_(std::move(text)), step_(step), failure_(std::move(failure)) {}
  Velkor::Result<std::size_t> read(char* buffer, std::size_t size) override {
    if (next_ == text_.size() && !failure_.empty())
      return Velkor::fail(Velkor::ErrorKind::input, failure_);
    const std::size_t count = std::min({size, step_, text_.size() - next_});
    std::copy_n(text_.data() + next_, count, buffer);
    next_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t step_;
  std::string failure_;
  std::size_t next_ = 0;
};

struct Read {
  std::vector<std::string> lines;
  std::string error;
  std::int64_t line = 0;
};

Read readAll(sim::ByteSource& source) {
  sim::LineReader reader(source);
  Read read;
  std::string_view line;
  while (reader.next(line)) read.lines.emplace_back(line);
  read.error = reader.status().message();
  read.line = reader.line();
  return read;
}

TEST(SimInputFile, SplitsLinesHoweverTheBytesArrive) {
  for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
    SCOPED_TRACE(step);
    ScriptedSource source("a\r\n\nbc\nlast", step);
    const Read read = readAll(source);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"a\r", "", "bc", "last"}));
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.line, 4);
  }
  ScriptedSource empty("", 1);
  EXPECT_TRUE(readAll(empty).lines.empty());
}

struct BadInput {
  const char* name;
  std::string text;
  std::string failure;             // the source fails after the text with this reason
  std::vector<std::string> lines;  // read before the error
  std::string error;
  std::int64_t line;
};

TEST(SimInputFile, ReadErrorsLongLinesAndNulBytesAreErrorsNotTheEnd) {
  const std::string longest(sim::kMaxInputLine, 'x');
  const BadInput cases[] = {
      {"read error after a line",
       "sim_frame\n",
       "Input/output error",
       {"sim_frame"},
       "read error: Input/output error",
       0},
      // A cut line fragment is never handed out as a line.
      {"read error within a line",
       "sim_frame\nturn_mo",
       "Connection reset by peer",
       {"sim_frame"},
       "read error: Connection reset by peer",
       0},
      {"read error at once", "", "Is a directory", {}, "read error: Is a directory", 0},
      {"line one byte too long",
       "a\n" + longest + "x\n",
       "",
       {"a"},
       "line longer than 1048576 bytes",
       2},
      {"endless line",
       std::string(3 * sim::kMaxInputLine, 'z'),
       "",
       {},
       "line longer than 1048576 bytes",
       1},
      {"NUL byte", std::string("a\nb\0c\nd\n", 8), "", {"a"}, "not text (it holds a NUL byte)", 2},
      {"NUL in the last line",
       std::string("a\n\0", 3),
       "",
       {"a"},
       "not text (it holds a NUL byte)",
       2},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSource source(c.text, 4096, c.failure);
    const Read read = readAll(source);
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.line, c.line);
  }
  // The longest line allowed is read.
  ScriptedSource source(longest + "\n", 4096);
  const Read read = readAll(source);
  ASSERT_EQ(read.lines.size(), 1u);
  EXPECT_EQ(read.lines[0].size(), sim::kMaxInputLine);
}

TEST(SimInputFile, ScriptsAndReplaysReportReadErrorsAndStopThere) {
  Velkor::Host host;
  sim::TraceWriter trace;
  sim::Simulator simulator(host, &trace, {});
  ScriptedSource script("sim_print\nsim_fr", 5, "Input/output error");
  sim::LineReader lines(script);
  const Velkor::Status error = simulator.runLines(lines, "cut.vsim");
  EXPECT_EQ(error.message(), "cut.vsim: read error: Input/output error");
  EXPECT_EQ(simulator.game().frames(), 0u);  // the fragment "sim_fr" never ran

  ScriptedSource rows("steer\n1\n0\n", 3, "Input/output error");
  sim::CsvReplay csv;
  ASSERT_TRUE(csv.open(rows).ok());
  sim::TickFields fields;
  int ticks = 0;
  Velkor::Result<bool> row = csv.next(fields);
  for (; row.ok() && *row; row = csv.next(fields)) ++ticks;
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(row.message(), "read error: Input/output error");
  EXPECT_EQ(csv.line(), 0);

  ScriptedSource binary(std::string("steer\n1\0", 8), 64);
  ASSERT_TRUE(csv.open(binary).ok());
  EXPECT_EQ(csv.next(fields).message(), "not text (it holds a NUL byte)");
  EXPECT_EQ(csv.line(), 2);
}

// An endless line, after a few whole lines: the reader hands out the whole lines, then refuses
// the endless one once it passes the limit, having read only a little more than the limit, so
// input without line ends takes bounded memory.
TEST(SimInputFile, ALineWithoutEndIsRefusedAtTheLimitNotAtItsEnd) {
  class EndlessLine : public sim::ByteSource {
   public:
    explicit EndlessLine(std::string before) : before_(std::move(before)) {}
    Velkor::Result<std::size_t> read(char* buffer, std::size_t size) override {
      const std::size_t from = std::min(handedOut, before_.size());
      const std::size_t copied = std::min(size, before_.size() - from);
      std::copy_n(before_.data() + from, copied, buffer);
      std::fill_n(buffer + copied, size - copied, 'a');
      handedOut += size;
      return size;
    }
    std::size_t handedOut = 0;

   private:
    std::string before_;
  };
  for (const std::string& before : {std::string(), std::string("one\ntwo\n")}) {
    SCOPED_TRACE(before);
    EndlessLine endless(before);
    const Read read = readAll(endless);
    EXPECT_EQ(read.lines.size(), before.empty() ? 0u : 2u);
    EXPECT_EQ(read.error, "line longer than " + std::to_string(sim::kMaxInputLine) + " bytes");
    EXPECT_EQ(read.line, before.empty() ? 1 : 3);
    EXPECT_GT(endless.handedOut, sim::kMaxInputLine);
    EXPECT_LT(endless.handedOut, sim::kMaxInputLine + sim::kMaxInputLine / 4);
  }
}

// Line numbers are 64-bit all the way to the message: a script past 2^31 lines still names
// its lines right.
TEST(SimInputFile, LineNumbersBeyondTwoToThe31Stay64Bit) {
  Velkor::Host host;
  sim::Simulator simulator(host, nullptr, {});
  const std::int64_t far = (std::int64_t{1} << 32) + 5;
  EXPECT_EQ(simulator.runLine("sim_jump", "long.vsim", far).message(),
            "long.vsim:4294967301: unknown directive \"sim_jump\"");
}

}  // namespace
