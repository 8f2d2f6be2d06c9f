#include "console/date_time_text.hpp"

#include <cstdio>

namespace taviro {

std::string format_date_text(const LocalTime& moment) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", moment.month % 100, moment.day % 100,
                moment.year % 10000);
  return text;
}

std::string format_time_text(const LocalTime& moment) {
  // Whole seconds since midnight, the half second and more rounding up; the day wraps.
  constexpr int seconds_per_day = 24 * 60 * 60;
  int seconds = (moment.hour * 60 + moment.minute) * 60 + moment.second;
  if (moment.hundredths >= 50) ++seconds;
  seconds %= seconds_per_day;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace taviro
