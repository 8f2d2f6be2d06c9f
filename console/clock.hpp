#pragma once
// Today's date and the time of day, injected so that tests fix them.
namespace taviro {

struct LocalTime {
  int year = 1990;
  int month = 1;       // 1-12
  int day = 1;         // 1-31
  int hour = 0;        // 0-23
  int minute = 0;      // 0-59
  int second = 0;      // 0-59
  int hundredths = 0;  // 0-99
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
};

// A clock that always reads the same moment (tests, benchmarks).
class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalTime moment) : moment_(moment) {}
  LocalTime now() override { return moment_; }
  void set(LocalTime moment) { moment_ = moment; }

 private:
  LocalTime moment_;
};

}  // namespace taviro
