// The print rules: the fit rule, integer items, item endings, tab and spaces, line ends and
// scrolling, the cursor moves.
#include <gtest/gtest.h>

#include <string>

#include "console/run_failure.hpp"
#include "console_fixture.hpp"

namespace taviro::testing {
namespace {

TEST(FitRule, TextThatDoesNotFitStartsOnTheNextRow) {
  ConsoleFixture f;
  const std::string question = "*WOULD YOU LIKE ANOTHER ISOLATE* ";  // 33 characters
  ASSERT_EQ(question.size(), 33u);
  f.console.print(question, Ending::no_break);
  f.console.print(std::string(65, '*'), Ending::line_end);
  EXPECT_EQ(f.row(1), full_row(question));
  EXPECT_EQ(f.row(2), full_row(std::string(65, '*')));
  EXPECT_EQ(f.cursor_row(), 3);
  EXPECT_EQ(f.cursor_column(), 1);
}

TEST(FitRule, TextThatJustFitsStaysOnTheRow) {
  ConsoleFixture f;
  f.console.print(std::string(15, 'a'), Ending::no_break);
  f.console.print(std::string(65, 'b'), Ending::no_break);
  EXPECT_EQ(f.row(1), std::string(15, 'a') + std::string(65, 'b'));
  EXPECT_EQ(f.cursor_column(), Screen::line_full);
  EXPECT_EQ(f.row(2), full_row(""));
}

TEST(FitRule, EightyCharactersAndALineEndTakeOneRow) {
  ConsoleFixture f;
  f.console.print(std::string(80, 'x'), Ending::line_end);
  f.console.print("next", Ending::line_end);
  EXPECT_EQ(f.row(1), std::string(80, 'x'));
  EXPECT_EQ(f.row(2), full_row("next"));
  EXPECT_EQ(f.cursor_row(), 3);
}

TEST(FitRule, TextLongerThanALineWrapsAtColumn80) {
  ConsoleFixture f;
  f.console.print(std::string(100, 'y'), Ending::line_end);
  EXPECT_EQ(f.row(1), std::string(80, 'y'));
  EXPECT_EQ(f.row(2), full_row(std::string(20, 'y')));
  EXPECT_EQ(f.cursor_row(), 3);
  // From a column past 1 such a text first goes to a row of its own.
  f.console.print("ab", Ending::no_break);
  f.console.print(std::string(90, 'z'), Ending::no_break);
  EXPECT_EQ(f.row(3), full_row("ab"));
  EXPECT_EQ(f.row(4), std::string(80, 'z'));
  EXPECT_EQ(f.row(5), full_row(std::string(10, 'z')));
}

TEST(FitRule, EmptyTextAlwaysFits) {
  ConsoleFixture f;
  f.console.print(std::string(80, 'x'), Ending::no_break);
  f.console.print("", Ending::no_break);
  EXPECT_EQ(f.cursor_row(), 1);
  EXPECT_EQ(f.cursor_column(), Screen::line_full);
}

TEST(IntegerItem, DigitsBetweenABlankAndATrailingBlank) {
  ConsoleFixture f;
  f.console.print("*WOULD YOU LIKE A LIST OF", Ending::no_break);
  f.console.print_integer(61, Ending::no_break);
  f.console.print("SPECIES IN DATA BASE*? ", Ending::line_end);
  f.console.print("[", Ending::no_break);
  f.console.print_integer(0, Ending::no_break);
  f.console.print("]", Ending::no_break);
  f.console.print_integer(-5, Ending::no_break);
  f.console.print("]", Ending::no_break);
  f.console.print_integer(-32768, Ending::line_end);
  EXPECT_EQ(f.row(1), full_row("*WOULD YOU LIKE A LIST OF 61 SPECIES IN DATA BASE*? "));
  EXPECT_EQ(f.row(2), full_row("[ 0 ]-5 ]-32768 "));
}

TEST(IntegerItem, TheTrailingBlankCountsForTheFitRule) {
  ConsoleFixture f;
  f.console.print(std::string(77, '.'), Ending::no_break);
  f.console.print_integer(61, Ending::no_break);  // " 61 " needs 4 columns, 3 are left
  EXPECT_EQ(f.row(1), full_row(std::string(77, '.')));
  EXPECT_EQ(f.row(2), full_row(" 61 "));
}

// Where the next item starts after a text of the given length and the next-zone ending.
struct ZoneCase {
  int length;
  int row;
  int column;
};

TEST(NextZone, MovesToTheNextZoneStartButNeverToColumn71) {
  const ZoneCase cases[] = {
      {0, 1, 15},  {1, 1, 15},  {13, 1, 15}, {14, 1, 29}, {27, 1, 29}, {42, 1, 57},
      {55, 1, 57}, {56, 2, 1},  {69, 2, 1},  {70, 2, 1},  {79, 2, 1},  {80, 2, 1},
  };
  for (const ZoneCase& c : cases) {
    ConsoleFixture f;
    f.console.print(std::string(static_cast<std::size_t>(c.length), 'x'), Ending::next_zone);
    EXPECT_EQ(f.cursor_row(), c.row) << "length " << c.length;
    EXPECT_EQ(f.cursor_column(), c.column) << "length " << c.length;
    if (c.row == 1) {
      EXPECT_EQ(f.row(1), full_row(std::string(static_cast<std::size_t>(c.length), 'x')));
    }
  }
}

TEST(NextZone, TheClosingLineOfARun) {
  ConsoleFixture f;
  f.clock.set(LocalTime{1990, 3, 7, 14, 5, 9, 20});
  f.console.spaces(25);
  f.console.print("PERFORMED ON ", Ending::no_break);
  f.console.print(f.console.date_text(), Ending::next_zone);
  f.console.print(f.console.time_text(), Ending::line_end);
  EXPECT_EQ(f.row(1), full_row(std::string(25, ' ') + "PERFORMED ON 03-07-1990        14:05:09"));
  EXPECT_EQ(f.cursor_row(), 2);
}

TEST(Tab, MovesToTheColumnOrOnToTheNextLine) {
  ConsoleFixture f;
  f.console.print("abc", Ending::no_break);
  f.console.tab(20);
  f.console.print("x", Ending::no_break);
  f.console.tab(21);  // already there: nothing written
  f.console.print("y", Ending::no_break);
  f.console.print(std::string(40, '-'), Ending::no_break);  // now in column 62
  f.console.tab(50);
  f.console.print("z", Ending::line_end);
  EXPECT_EQ(f.row(1), full_row("abc" + std::string(16, ' ') + "xy" + std::string(40, '-')));
  EXPECT_EQ(f.row(2), row_at(50, "z"));
  EXPECT_EQ(f.terminal.transcript(), "abc" + std::string(16, ' ') + "xy" + std::string(40, '-') + "\n" +
                                         std::string(49, ' ') + "z\n");
}

TEST(Tab, ColumnsBeyondTheLineWrapAround) {
  ConsoleFixture f;
  f.console.tab(0);  // counts as column 1: nothing written
  EXPECT_EQ(f.cursor_column(), 1);
  f.console.tab(85);  // column 5
  EXPECT_EQ(f.cursor_column(), 5);
  EXPECT_EQ(f.cursor_row(), 1);
}

TEST(Spaces, BlanksWithoutTheFitRule) {
  ConsoleFixture f;
  f.console.print(std::string(75, 'x'), Ending::no_break);
  f.console.spaces(10);
  f.console.print("y", Ending::no_break);
  EXPECT_EQ(f.row(1), full_row(std::string(75, 'x')));
  EXPECT_EQ(f.row(2), full_row(std::string(5, ' ') + "y"));
  f.console.spaces(-3);
  f.console.spaces(81);  // taken modulo 80: one blank
  f.console.print("z", Ending::no_break);
  EXPECT_EQ(f.row(2), full_row(std::string(5, ' ') + "y z"));
}

TEST(LineEnd, RowsOneTo24ScrollAndRow25StaysPut) {
  ConsoleFixture f;
  f.console.locate(25, 1);
  f.console.print("bottom", Ending::no_break);
  f.console.locate(1, 1);
  for (int i = 1; i <= 26; ++i) f.console.print("line " + std::to_string(i), Ending::line_end);
  // 26 lines and their line ends: the viewport scrolled three times.
  EXPECT_EQ(f.row(1), full_row("line 4"));
  EXPECT_EQ(f.row(23), full_row("line 26"));
  EXPECT_EQ(f.row(24), full_row(""));
  EXPECT_EQ(f.row(25), full_row("bottom"));
  EXPECT_EQ(f.cursor_row(), 24);
  // A line end on row 25 scrolls the viewport too and goes to row 24.
  f.console.locate(25, 7);
  f.console.print("!", Ending::line_end);
  EXPECT_EQ(f.row(25), full_row("bottom!"));
  EXPECT_EQ(f.row(22), full_row("line 26"));
  EXPECT_EQ(f.cursor_row(), 24);
}

TEST(Locate, AllowedPositionsAndIllegalOnes) {
  ConsoleFixture f;
  f.console.at_line(230);
  f.console.locate(24, 80);
  f.console.locate(25, 1);
  EXPECT_EQ(f.cursor_row(), 25);
  const int illegal[][2] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
  for (const auto& position : illegal) {
    try {
      f.console.locate(position[0], position[1]);
      ADD_FAILURE() << "locate " << position[0] << "," << position[1] << " was accepted";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), "Illegal function call");
      EXPECT_EQ(failure.line(), 230);
    }
  }
  f.console.screen().set_function_key_line(true);
  EXPECT_THROW(f.console.locate(25, 1), RunFailure);
  f.console.locate(24, 1);
  EXPECT_EQ(f.cursor_row(), 24);
}

TEST(ScreenSetUp, OpensTheTerminalAndClears) {
  VirtualTerminal terminal;
  FixedClock clock{LocalTime{}};
  FakePrinter printer;
  Console console{terminal, clock, printer};
  console.screen().set_cell(3, 3, 'q');
  console.screen().set_cursor(5, 5);
  console.screen().set_cursor_visible(true);
  console.screen().set_function_key_line(true);
  console.set_up_screen();
  EXPECT_TRUE(terminal.opened());
  EXPECT_EQ(console.screen().row_text(3), full_row(""));
  EXPECT_EQ(console.screen().cursor_row(), 1);
  EXPECT_EQ(console.screen().cursor_column(), 1);
  EXPECT_FALSE(console.screen().cursor_visible());
  EXPECT_FALSE(console.screen().function_key_line());
}

TEST(CheckPoint, EveryPrintOperationPassesItFirst) {
  ConsoleFixture f;
  int passes = 0;
  int column_seen = 0;
  f.console.set_check_point([&] {
    ++passes;
    column_seen = f.console.screen().cursor_column();
  });
  f.console.print("ab", Ending::no_break);
  EXPECT_EQ(column_seen, 1);  // before the text was written
  f.console.print_integer(7, Ending::no_break);
  f.console.tab(10);
  f.console.spaces(2);
  f.console.print_using("#.###", {0.5f});
  f.console.end_line();
  EXPECT_EQ(passes, 6);
  // The line editor's and the reports' writes are no steps of their own.
  f.console.write_char('a');
  f.console.write_line_end();
  f.console.write_unechoed('b');
  f.console.write_report("*Break*");
  f.console.bell();
  EXPECT_EQ(passes, 6);
}

}  // namespace
}  // namespace taviro::testing
