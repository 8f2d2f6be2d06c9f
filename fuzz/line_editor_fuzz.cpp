// The line editor fed random keys, one entry after another on the keyboard's one editor. After
// every key the entry holds at most 255 characters, its cursor lies inside it, the screen
// cursor lies inside the grid and stands where the entry's cursor is, and rows 1 to 24 show
// exactly the entry on an otherwise blank page. Row 25 shows the function-key line while it is
// on and what it covered once it goes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "console/line_editor.hpp"
#include "console/run_failure.hpp"
#include "support/fake_printer.hpp"
#include "support/fuzz_input.hpp"
#include "support/fuzz_keys.hpp"
#include "support/virtual_terminal.hpp"

namespace {

using taviro::LineEditor;
using taviro::Screen;

// Where the entry started, followed through the scrolls since.
struct Origin {
  int row;
  int column;
  std::uint64_t scrolls;

  int row_now(const Screen& screen) const { return row - static_cast<int>(screen.scroll_count() - scrolls); }
};

// A blank page in rows 1 to 24 (row 25 is left as it is) and the cursor somewhere on it,
// column 81 included (a prompt that filled its row).
Origin fresh_page(Screen& screen, taviro::fuzzing::FuzzInput& in) {
  const std::string row_25 = screen.row_text(Screen::rows);
  screen.clear();
  for (int column = 1; column <= Screen::columns; ++column)
    screen.set_cell(Screen::rows, column, static_cast<std::uint8_t>(row_25[column - 1]));
  const int row = 1 + in.byte() % Screen::viewport_rows;
  const int column = 1 + in.byte() % Screen::line_full;
  screen.set_cursor(row, column);
  return Origin{row, column, screen.scroll_count()};
}

// The screen place where the editor shows the cursor of the entry.
void expect_cursor(const Screen& screen, const Origin& origin, const LineEditor& editor) {
  const long offset = origin.column - 1 + static_cast<long>(editor.cursor());
  int row = origin.row_now(screen);
  int column = origin.column;
  if (editor.cursor() > 0) {
    row += static_cast<int>((offset - 1) / Screen::columns);
    column = static_cast<int>((offset - 1) % Screen::columns) + 2;
  }
  // On a character that begins a row the cursor shows there, not after the row above.
  if (editor.cursor() < editor.text().size() && column > Screen::columns) {
    ++row;
    column = 1;
  }
  if (row < 1) return;  // scrolled off the top
  FUZZ_REQUIRE(screen.cursor_row() == row && screen.cursor_column() == column);
}

// Rows first_row to last_row (clamped to 1 to 24) show the entry and blanks around it.
// The oracle is left out of the coverage counts: it is the dearest part of an execution, and
// its comparisons tell the fuzzer nothing about the editor.
__attribute__((no_sanitize("coverage"))) void expect_rows(const Screen& screen, const Origin& origin, const std::string& text, int first_row,
                 int last_row) {
  const int start_row = origin.row_now(screen);
  for (int row = std::max(1, first_row); row <= std::min(last_row, Screen::viewport_rows); ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      const long offset = static_cast<long>(row - start_row) * Screen::columns + (column - origin.column);
      const bool inside = offset >= 0 && offset < static_cast<long>(text.size());
      const std::uint8_t expected = inside ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(offset)]) : ' ';
      FUZZ_REQUIRE(screen.cell(row, column).ch == expected);
    }
  }
}

// The rows the entry covers and the row after them (what an erase leaves behind lies there).
// Reading the screen is the dearest part of an execution, so every key checks the cursor's
// row, every eighth key the whole entry, and the end of an entry the whole page.
void expect_entry(const Screen& screen, const Origin& origin, const std::string& text, std::size_t keys) {
  if (keys % 8 != 0) {
    expect_rows(screen, origin, text, screen.cursor_row(), screen.cursor_row());
    return;
  }
  const int start_row = origin.row_now(screen);
  const int end_row = start_row + (origin.column - 1 + static_cast<int>(text.size())) / Screen::columns;
  expect_rows(screen, origin, text, start_row, end_row + 1);
}

void expect_page(const Screen& screen, const Origin& origin, const std::string& text) {
  expect_rows(screen, origin, text, 1, Screen::viewport_rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  taviro::fuzzing::FuzzInput in(data, size);
  taviro::testing::VirtualTerminal terminal;
  taviro::FixedClock clock(taviro::LocalTime{});
  taviro::testing::FakePrinter printer;
  taviro::Console console(terminal, clock, printer);
  Screen& screen = console.screen();

  // Nothing but the function-key line writes row 25 here, so it must come back blank.
  const std::string row_25(Screen::columns, ' ');
  const auto expect_row_25 = [&] {
    FUZZ_REQUIRE(screen.row_text(Screen::rows) ==
                 (screen.function_key_line()
                      ? "F1      F2      F3      F4      F5      F6      F7      F8      F9      F10     "
                      : row_25));
  };
  LineEditor editor(console);
  std::size_t keys = 0;
  while (!in.empty()) {
    Origin origin = fresh_page(screen, in);
    editor.start();
    for (;;) {
      if (in.empty()) return 0;
      const taviro::Key key = taviro::fuzzing::any_key(in);
      const bool keys_line_before = screen.function_key_line();
      LineEditor::Status status;
      try {
        status = editor.feed(key);
      } catch (const taviro::RunFailure& failure) {
        FUZZ_REQUIRE(failure.kind() == taviro::RunFailure::Kind::interruption);
        FUZZ_REQUIRE(key.kind == taviro::Key::Kind::ctrl_break || key.code == taviro::code::ctrl_c);
        break;  // the break would end the run; the next entry starts afresh
      }
      FUZZ_REQUIRE(editor.text().size() <= LineEditor::max_length);
      FUZZ_REQUIRE(editor.cursor() <= editor.text().size());
      FUZZ_REQUIRE(screen.cursor_row() >= 1 && screen.cursor_row() <= Screen::viewport_rows);
      FUZZ_REQUIRE(screen.cursor_column() >= 1 && screen.cursor_column() <= Screen::line_full);
      if (screen.function_key_line() != keys_line_before) expect_row_25();
      if (status == LineEditor::Status::entered) {
        expect_page(screen, origin, editor.text());
        expect_row_25();
        break;
      }
      expect_entry(screen, origin, editor.text(), ++keys);
      expect_cursor(screen, origin, editor);
    }
  }
  return 0;
}
