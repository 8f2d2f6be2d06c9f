#include "console/platform/system_clock.hpp"

#include <ctime>

namespace taviro::platform {

LocalTime SystemClock::now() {
  timespec moment{};
  ::clock_gettime(CLOCK_REALTIME, &moment);
  std::tm local{};
  ::localtime_r(&moment.tv_sec, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min,         local.tm_sec,     static_cast<int>(moment.tv_nsec / 10'000'000)};
}

}  // namespace taviro::platform
