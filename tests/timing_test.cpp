// How a run states the time it took.
#include "TestSupport.h"
#include "base/RunTiming.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct TElapsedCase {
  const char* Name;
  // Tick counts in milliseconds, 32 bits wide: 1000 to 1016 reads as 0.016.
  std::uint32_t Start, End;
  const char* Separator;
  const char* Text;
};

class ElapsedTest : public ::testing::TestWithParam<TElapsedCase> {};

TEST_P(ElapsedTest, SecondsText) {
  const TElapsedCase& c = GetParam();
  EXPECT_EQ(ElapsedSecondsText(c.Start, c.End, c.Separator), c.Text);
}

// The difference is taken modulo 2^32 and read as signed. From 0xFFFFFF00 to 0xF0 is 0x1F0, or 496
// ticks, hence 0.496; from 100 to 50 is -50, hence -0.05.
INSTANTIATE_TEST_SUITE_P(
    Ticks, ElapsedTest,
    ::testing::Values(TElapsedCase{"Nothing", 0, 0, ".", "0"},
                      TElapsedCase{"OneTick", 1000, 1016, ".", "0.016"},
                      TElapsedCase{"NoTrailingZeros", 0, 1250, ".", "1.25"},
                      TElapsedCase{"WholeSecondsHaveNoSeparator", 7, 2007, ".", "2"},
                      TElapsedCase{"DecimalComma", 0, 1250, ",", "1,25"},
                      TElapsedCase{"NoGroupSeparator", 0, 123456789, ".", "123456.789"},
                      TElapsedCase{"CounterWrappedDuringTheRun", 0xFFFFFF00u, 0xF0u, ".", "0.496"},
                      TElapsedCase{"EndBeforeStartReadsAsNegative", 100, 50, ".", "-0.05"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Timing, CompletionMessage) {
  EXPECT_EQ(CompletionMessage(3, "1.25"),
            "I've just segmented 3 file(s), and it costs 1.25 second(s) only!");
}

TEST(Timing, DecimalSeparatorComesFromTheUsersLocale) {
  // A decimal-comma locale, built into a scratch folder.
  TScratchDir dir;
  const std::string build =
      "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8") + "' > /dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8";
  // Copied into a string, because the pointer from getenv may not survive the setenv calls below.
  const std::string oldAll = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
  // Lets the C library find the locale just built in the scratch folder.
  setenv("LOCPATH", dir.Path().c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const std::string comma = LocaleDecimalSeparator();
  // The second answer has to follow the changed environment, so a separator remembered from the
  // first call would fail here.
  setenv("LC_ALL", "C", 1);
  const std::string point = LocaleDecimalSeparator();
  unsetenv("LOCPATH");
  setenv("LC_ALL", oldAll.c_str(), 1);
  // An empty copy stands for a variable that was not set, so it is removed again.
  if (oldAll.empty()) unsetenv("LC_ALL");
  EXPECT_EQ(comma, ",");
  EXPECT_EQ(point, ".");
}

} // namespace
