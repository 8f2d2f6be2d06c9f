// A whole run on the virtual terminal, driven by random keys over a random data base. The run
// must end through one of the ways a run may end (exit status 0, the terminal closed), never
// hang, and leave the screen model consistent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/key.hpp"
#include "run/program.hpp"
#include "support/fake_printer.hpp"
#include "support/fuzz_input.hpp"
#include "support/virtual_terminal.hpp"

namespace {

using taviro::Key;
using taviro::fuzzing::FuzzInput;

// A name of up to 12 bytes, any byte allowed but the quote, so that it stays one item.
std::string name(FuzzInput& in) {
  std::string text;
  const unsigned length = in.byte() % 13;
  for (unsigned i = 0; i < length; ++i) {
    const char c = static_cast<char>(in.byte());
    text += c == '"' ? '\'' : c;
  }
  return "\"" + text + "\"\r\n";
}

// A likelihood: mostly inside 0 to 10, sometimes on or beyond the edges.
std::string likelihood(FuzzInput& in) {
  const std::uint8_t b = in.byte();
  char text[16];
  if (b == 0) return "0";
  if (b == 255) return "10";
  std::snprintf(text, sizeof text, "%.2f", (b / 255.0) * 9.9 + 0.05);
  return text;
}

Key key(FuzzInput& in) {
  static const char alphabet[] = "+-0\r\r\r\rynY12 ,\"x7.";
  const std::uint8_t b = in.byte();
  if (b < 200) return Key::character(static_cast<std::uint8_t>(alphabet[b % (sizeof alphabet - 1)]));
  if (b < 230) return Key::character(in.byte());
  if (b < 250) return Key::extended(in.byte());
  if (b < 252) return Key::extended(taviro::scan::ctrl_prtsc);
  if (b < 254) return Key::ctrl_numlock();
  return Key::ctrl_break();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const auto& directory = taviro::fuzzing::scratch_directory();
  std::string species, tests, table;
  for (int k = 0; k < 61; ++k) species += name(in);
  for (int j = 0; j < 22; ++j) tests += name(in);
  // Most data bases share one row of likelihoods, so that short inputs still reach the
  // identification; a flag byte lets every row differ.
  const bool rows_differ = in.byte() & 1;
  std::string row;
  for (int k = 0; k < 61; ++k) {
    if (k == 0 || rows_differ) {
      row.clear();
      for (int j = 0; j < 22; ++j) row += (j ? "," : "") + likelihood(in);
      row += "\r\n";
    }
    table += row;
  }
  taviro::fuzzing::write_file(directory / "TVRORG.dat", species);
  taviro::fuzzing::write_file(directory / "TVRTES.dat", tests);
  taviro::fuzzing::write_file(directory / "TVRDAT.dat", table);

  taviro::testing::VirtualTerminal terminal;
  terminal.set_live_keyboard(in.byte() & 1);
  while (!in.empty()) terminal.press(key(in));
  taviro::FixedClock clock(taviro::LocalTime{1990, 3, 7, 23, 59, 59, 60});
  taviro::testing::FakePrinter printer;
  const int status = taviro::run_program(taviro::Platform{terminal, clock, printer, printer, directory});
  if (status != 0 || !terminal.closed()) std::abort();
  const auto& screen = terminal.screen();
  if (screen.cursor_row() < 1 || screen.cursor_row() > taviro::Screen::rows) std::abort();
  if (screen.cursor_column() < 1 || screen.cursor_column() > taviro::Screen::line_full) std::abort();
  return 0;
}
