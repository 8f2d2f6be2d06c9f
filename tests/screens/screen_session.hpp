#pragma once
// A session on the virtual terminal for calling one run-control screen at a time: the console,
// the keyboard and the test printer, with the rows of the screen as the console holds it.
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "identify/session.hpp"
#include "support/fake_printer.hpp"
#include "support/virtual_terminal.hpp"

namespace taviro::testing {

struct ScreenSession {
  VirtualTerminal terminal;
  FixedClock clock{LocalTime{1990, 3, 7, 14, 5, 9, 0}};
  FakePrinter printer;
  Console console{terminal, clock, printer};
  Keyboard keyboard{console, terminal};
  Session session{console, keyboard, printer};

  // The 25 rows as the console holds them now, UTF-8, 80 glyphs each.
  std::vector<std::string> rows() const { return screen_rows(console.screen()); }
};

// A row as the screen shows it: the text, filled out with blanks to 80 columns.
std::string row(std::string_view text);
// Rows from the given ones, filled out, then empty rows up to `count` rows in all.
std::vector<std::string> rows(std::vector<std::string_view> texts, std::size_t count);
// The number of glyphs of a UTF-8 text.
std::size_t glyphs(std::string_view utf8);

}  // namespace taviro::testing
