#pragma once
// A session on the virtual terminal for calling one run-control screen at a time: the console,
// the keyboard and the test printer, with the rows of the screen as the console holds it.
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "identify/session.hpp"
#include "support/fake_printer.hpp"
#include "support/console_rig.hpp"
#include "support/virtual_terminal.hpp"

namespace taviro::testing {

struct ScreenSession : ConsoleRig {
  Session session{console, keyboard, printer};
};

// A row as the screen shows it: the text, filled out with blanks to 80 columns.
std::string row(std::string_view text);
// Rows from the given ones, filled out, then empty rows up to `count` rows in all.
std::vector<std::string> rows(std::vector<std::string_view> texts, std::size_t count);
// The number of glyphs of a UTF-8 text.
std::size_t glyphs(std::string_view utf8);

}  // namespace taviro::testing
