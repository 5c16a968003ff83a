// The one shape of an operation that can fail: an error keeps its kind through what is added
// to its message and through a Result, and a Result never holds a success as an error.
#include <gtest/gtest.h>

#include <string>

#include "inprocess_host/support/Result.h"

namespace {

using Velkor::ErrorKind;

TEST(Result, AnErrorKeepsItsKindThroughPrefixesSuffixesAndResults) {
  const Velkor::Status error = Velkor::fail(ErrorKind::input, "cannot read a.vsim");
  const Velkor::Status told = error.prefixed("sim_replay: ").suffixed("; did you mean b?");
  EXPECT_TRUE(told.is(ErrorKind::input));
  EXPECT_EQ(told.message(), "sim_replay: cannot read a.vsim; did you mean b?");
  const Velkor::Result<int> result = told;
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.kind(), ErrorKind::input);
  EXPECT_TRUE(result.status().is(ErrorKind::input));
  // Success stays success, with nothing added.
  EXPECT_TRUE(Velkor::Status().prefixed("x: ").ok());
  EXPECT_TRUE(Velkor::Status().suffixed("!").message().empty());
  const Velkor::Result<std::string> value = std::string("made");
  EXPECT_TRUE(value.ok());
  EXPECT_TRUE(value.status().ok());
  EXPECT_EQ(*value, "made");
}

#if GTEST_HAS_DEATH_TEST
TEST(ResultDeathTest, AResultOfASuccessStopsTheProgram) {
  const auto makeFromSuccess = [] {
    const Velkor::Result<int> none = Velkor::Status();
    return none.ok();
  };
  EXPECT_DEATH(static_cast<void>(makeFromSuccess()), "Result was made from a successful Status");
}
#endif

}  // namespace
