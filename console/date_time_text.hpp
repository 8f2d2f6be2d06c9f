#pragma once
// The date and time texts of the closing line, as pure functions of a clock reading.
#include <string>

#include "console/clock.hpp"

namespace taviro {

// mm-dd-yyyy, two digits for month and day, four for the year: "03-07-1990".
std::string format_date_text(const LocalTime& moment);

// hh:mm:ss on the 24-hour clock. The seconds are rounded from the hundredths (50 or more adds
// a second), carried into the minutes and hours; past 23:59:59 the hours wrap to 00.
std::string format_time_text(const LocalTime& moment);

}  // namespace taviro
