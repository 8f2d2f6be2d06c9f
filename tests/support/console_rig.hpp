#pragma once
// A console and a keyboard on the virtual terminal, with a fixed clock and the test printer:
// what a test of the screen operations needs below a whole run. The screen is set up.
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "support/fake_printer.hpp"
#include "support/virtual_terminal.hpp"

namespace taviro::testing {

struct ConsoleRig {
  VirtualTerminal terminal;
  FixedClock clock{LocalTime{1990, 3, 7, 14, 5, 9, 0}};
  FakePrinter printer;
  Console console{terminal, clock, printer};
  Keyboard keyboard{console, terminal};

  ConsoleRig() { console.set_up_screen(); }

  // The console's own screen (what the terminal would be shown next), UTF-8, 80 glyphs a row.
  std::vector<std::string> rows() const { return screen_rows(console.screen()); }
  std::string row(int r) const { return rows()[static_cast<std::size_t>(r - 1)]; }
};

}  // namespace taviro::testing
