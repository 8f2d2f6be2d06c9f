// The date and time texts of the closing line.
#include <gtest/gtest.h>

#include "console/date_time_text.hpp"
#include "console_fixture.hpp"

namespace taviro::testing {
namespace {

TEST(DateText, MonthDayYearWithLeadingZeros) {
  EXPECT_EQ(format_date_text(LocalTime{1990, 3, 7, 0, 0, 0, 0}), "03-07-1990");
  EXPECT_EQ(format_date_text(LocalTime{2026, 12, 22, 23, 59, 59, 99}), "12-22-2026");
}

TEST(TimeText, SecondsRoundedFromTheHundredthsWithCarry) {
  const struct {
    LocalTime moment;
    const char* text;
  } cases[] = {
      {{1990, 1, 1, 9, 5, 3, 0}, "09:05:03"},  {{1990, 1, 1, 9, 5, 3, 49}, "09:05:03"},
      {{1990, 1, 1, 9, 5, 3, 50}, "09:05:04"}, {{1990, 1, 1, 9, 5, 59, 75}, "09:06:00"},
      {{1990, 1, 1, 9, 59, 59, 50}, "10:00:00"}, {{1990, 1, 1, 23, 59, 59, 60}, "00:00:00"},
      {{1990, 1, 1, 23, 59, 59, 49}, "23:59:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_time_text(c.moment), c.text);
}

TEST(DateAndTimeText, ReadTheConsoleClock) {
  ConsoleFixture f;
  f.clock.set(LocalTime{1999, 11, 30, 23, 59, 59, 60});
  EXPECT_EQ(f.console.date_text(), "11-30-1999");
  EXPECT_EQ(f.console.time_text(), "00:00:00");
}

}  // namespace
}  // namespace taviro::testing
