#pragma once
// Two ways of doing the same work, timed in alternating rounds inside one benchmark, so that
// the machine's drift and noise fall on both alike; the figure is their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace taviro::bench {

class PairedTimer {
 public:
  using Clock = std::chrono::steady_clock;

  template <class Work>
  void time_first(Work&& work) { first_ += timed(work); }
  template <class Work>
  void time_second(Work&& work) { second_ += timed(work); }

  // Counters: the mean of each side per unit of work (in the unit given), and second / first.
  void report(benchmark::State& state, double units, const std::string& first_name, const std::string& second_name,
              double scale = 1e9, const std::string& ratio_name = "ratio") const {
    state.counters[first_name] = first_.count() * scale / units;
    state.counters[second_name] = second_.count() * scale / units;
    state.counters[ratio_name] = second_.count() / first_.count();
  }

 private:
  template <class Work>
  static std::chrono::duration<double> timed(Work& work) {
    const auto start = Clock::now();
    work();
    return Clock::now() - start;
  }
  std::chrono::duration<double> first_{0};
  std::chrono::duration<double> second_{0};
};

}  // namespace taviro::bench
