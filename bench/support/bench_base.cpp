#include "support/bench_base.hpp"

#include <random>

#include "console/console.hpp"
#include "database/built_in_constants.hpp"
#include "database/load_reference_base.hpp"
#include "support/fake_printer.hpp"
#include "support/virtual_terminal.hpp"

namespace taviro::bench {

const ReferenceBase& shipped_base() {
  static const ReferenceBase base = [] {
    testing::VirtualTerminal terminal;
    FixedClock clock(LocalTime{});
    testing::FakePrinter printer;
    Console console(terminal, clock, printer);
    BuiltInConstants constants;
    for (int i = 0; i < 12; ++i) constants.next_text();  // the title screen's notice lines
    ReferenceBase loaded;
    load_reference_base(console, constants, loaded, TAVIRO_DATA_DIR);
    return loaded;
  }();
  return base;
}

std::vector<std::string> sample_isolates(const ReferenceBase& base, int count) {
  std::mt19937 random(20261222);
  std::vector<std::string> isolates;
  for (int i = 0; i < count; ++i) {
    const int species = 1 + static_cast<int>(random() % static_cast<unsigned>(base.species_count));
    std::string results;
    for (int j = 1; j <= base.test_count; ++j) {
      const double p = base.reaction_table[species][j] / 10.0;
      if (random() % 10 == 0) {
        results += '0';
      } else {
        results += std::uniform_real_distribution<double>(0, 1)(random) < p ? '+' : '-';
      }
    }
    isolates.push_back(results);
  }
  return isolates;
}

}  // namespace taviro::bench
