#pragma once
// The machine's local date and time of day, with hundredths of a second.
#include "console/clock.hpp"

namespace taviro::platform {

class SystemClock final : public Clock {
 public:
  LocalTime now() override;
};

}  // namespace taviro::platform
