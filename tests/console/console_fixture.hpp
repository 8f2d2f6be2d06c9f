#pragma once
// A console on the virtual terminal, with a fixed clock and the test printer, and helpers that
// state rows as the 80 characters they must hold.
#include <string>
#include <vector>

#include "console/console.hpp"
#include "support/fake_printer.hpp"
#include "support/virtual_terminal.hpp"

namespace taviro::testing {

struct ConsoleFixture {
  VirtualTerminal terminal;
  FixedClock clock{LocalTime{}};
  FakePrinter printer;
  Console console{terminal, clock, printer};

  ConsoleFixture() { console.set_up_screen(); }

  std::string row(int r) const { return screen_rows(console.screen())[static_cast<std::size_t>(r - 1)]; }
  int cursor_row() const { return console.screen().cursor_row(); }
  int cursor_column() const { return console.screen().cursor_column(); }
};

// A row holding `text` from `column` on.
inline std::string row_at(int column, const std::string& text) {
  return full_row(std::string(static_cast<std::size_t>(column - 1), ' ') + text);
}

}  // namespace taviro::testing
