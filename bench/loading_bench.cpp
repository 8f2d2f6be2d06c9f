// Loading the shipped data base: opening the three files, the loading message, reading the
// 61 names, the 22 test names and the 1342 likelihoods.
#include <benchmark/benchmark.h>

#include "console/console.hpp"
#include "database/built_in_constants.hpp"
#include "database/load_reference_base.hpp"
#include "support/fake_printer.hpp"
#include "support/virtual_terminal.hpp"

namespace taviro::bench {
namespace {

void BM_LoadReferenceBase(benchmark::State& state) {
  testing::VirtualTerminal terminal;
  FixedClock clock(LocalTime{});
  testing::FakePrinter printer;
  Console console(terminal, clock, printer);
  BuiltInConstants constants;
  for (int i = 0; i < 12; ++i) constants.next_text();  // the title screen's notice lines
  for (auto _ : state) {
    ReferenceBase base;
    load_reference_base(console, constants, base, TAVIRO_DATA_DIR);
    for (int i = 0; i < 12; ++i) constants.next_text();  // loading rewound the list
    benchmark::DoNotOptimize(base.reaction_table[61][22]);
  }
}
BENCHMARK(BM_LoadReferenceBase)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taviro::bench
