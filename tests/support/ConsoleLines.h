// Console lines in tests: a line the console refuses fails the test unless the test says it
// expects the refusal, so a mistyped command never passes unnoticed.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "inprocess_host/core/Host.h"

namespace test {

// Runs a console line as typed; a refusal fails the test (and names the line).
inline void runLine(Velkor::Host& host, std::string_view line) {
  const Velkor::Status status = host.executeLine(line);
  EXPECT_TRUE(status.ok()) << "refused: " << line << ": " << status.message();
}

// Runs a console line the test expects the console to refuse; returns the refusal.
inline Velkor::Status refusedLine(Velkor::Host& host, std::string_view line) {
  Velkor::Status status = host.executeLine(line);
  EXPECT_FALSE(status.ok()) << "taken, though a refusal was expected: " << line;
  return status;
}

// The same when the test reads the refusal from the log.
inline void expectRefused(Velkor::Host& host, std::string_view line) {
  (void)refusedLine(host, line);
}

}  // namespace test
