// What reaches the printer echo and the transcript, the printer faults, the bell and the
// reports.
#include <gtest/gtest.h>

#include <string>

#include "console/run_failure.hpp"
#include "console_fixture.hpp"

namespace taviro::testing {
namespace {

TEST(PrinterEcho, PrintedCharactersAndLineEndsWhileOn) {
  ConsoleFixture f;
  f.console.print("before", Ending::line_end);  // echo off: not printed
  f.console.toggle_echo();
  f.console.print("A", Ending::next_zone);
  f.console.print_integer(3, Ending::no_break);
  f.console.tab(20);
  f.console.spaces(2);
  f.console.print_using("#.###", {0.5f}, Ending::line_end);
  f.console.bell();
  f.console.write_unechoed('t');
  f.console.write_char('?');
  f.console.write_char(' ');
  f.console.write_line_end();
  f.console.locate(10, 1);
  f.console.clear_screen();
  f.console.toggle_echo();
  f.console.print("after", Ending::line_end);
  EXPECT_EQ(f.printer.printed(), "A" + std::string(13, ' ') + " 3 " + std::string(2, ' ') + "  0.500\r\n? \r\n");
  EXPECT_EQ(f.terminal.bells(), 1);
  EXPECT_EQ(f.console.screen().cursor_row(), 2);
}

TEST(PrinterEcho, TheDeferredWrapSendsNothing) {
  ConsoleFixture f;
  f.console.toggle_echo();
  f.console.print(std::string(80, 'x'), Ending::no_break);
  f.console.print("y", Ending::line_end);  // the fit rule's line end is sent
  f.console.print(std::string(85, 'z'), Ending::line_end);  // wraps at column 80: not sent
  f.console.print(std::string(80, 'w'), Ending::line_end);
  EXPECT_EQ(f.printer.printed(), std::string(80, 'x') + "\r\ny\r\n" + std::string(85, 'z') + "\r\n" +
                                     std::string(80, 'w') + "\r\n");
  EXPECT_EQ(f.terminal.transcript(), std::string(80, 'x') + "\ny\n" + std::string(85, 'z') + "\n" +
                                         std::string(80, 'w') + "\n");
  EXPECT_EQ(f.row(3), std::string(80, 'z'));
  EXPECT_EQ(f.row(4), full_row(std::string(5, 'z')));
  EXPECT_EQ(f.row(5), std::string(80, 'w'));
  EXPECT_EQ(f.cursor_row(), 6);
}

TEST(PrinterEcho, TheTranscriptTakesEverythingPrintedEvenWithTheEchoOff) {
  ConsoleFixture f;
  f.console.print("one", Ending::no_break);
  f.console.clear_screen();
  f.console.print("two", Ending::no_break);
  f.console.locate(5, 1);
  f.console.write_unechoed('u');
  f.console.print("three", Ending::line_end);
  EXPECT_EQ(f.terminal.transcript(), "one\ntwo\nthree\n");
  EXPECT_EQ(f.printer.printed(), "");
}

TEST(PrinterEcho, AFaultEndsTheRunNamingTheLineOfThePrint) {
  const struct {
    PrinterFault fault;
    const char* report;
  } cases[] = {
      {PrinterFault::unavailable, "Device unavailable"}, {PrinterFault::timeout, "Device timeout"},
      {PrinterFault::out_of_paper, "Out of paper"},      {PrinterFault::fault, "Device fault"},
      {PrinterFault::io_error, "Device I/O error"},
  };
  for (const auto& c : cases) {
    ConsoleFixture f;
    f.console.toggle_echo();
    f.console.at_line(1500);
    f.console.print("ok", Ending::no_break);
    f.printer.fail_with(c.fault);
    f.console.at_line(1510);
    try {
      f.console.print("lost", Ending::line_end);
      ADD_FAILURE() << c.report << " was not raised";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), c.report);
      EXPECT_EQ(failure.line(), 1510);
    }
    EXPECT_EQ(f.printer.printed(), "ok");
  }
}

TEST(PrinterEcho, AFaultIsNotNoticedWhileTheEchoIsOff) {
  ConsoleFixture f;
  f.printer.fail_with(PrinterFault::unavailable);
  EXPECT_NO_THROW(f.console.print("fine", Ending::line_end));
}

TEST(Report, PutOnTheScreenAtTheCursorAndWrittenToTheStandardOutput) {
  ConsoleFixture f;
  f.console.toggle_echo();
  f.console.print("? abc", Ending::no_break);
  f.console.write_report("*Break*");
  const std::string failure = "\r\nFile not found in line 500 of module TAVIRO   at address 1B2A:0000\r\n";
  f.console.write_report(failure);
  EXPECT_EQ(f.row(1), full_row("? abc*Break*"));
  EXPECT_EQ(f.row(2), full_row(failure.substr(2, failure.size() - 4)));
  EXPECT_EQ(f.cursor_row(), 3);
  EXPECT_EQ(f.cursor_column(), 1);
  EXPECT_EQ(f.terminal.standard_output(), "*Break*" + failure);
  EXPECT_EQ(f.printer.printed(), "? abc");
  EXPECT_EQ(f.terminal.transcript(), "? abc");
}

TEST(Report, LineFeedsOnTheLastRowScrollTheViewport) {
  ConsoleFixture f;
  f.console.locate(24, 1);
  f.console.print("last row", Ending::no_break);
  f.console.write_report("\nX");
  EXPECT_EQ(f.row(23), full_row("last row"));
  EXPECT_EQ(f.row(24), row_at(9, "X"));  // the column is kept
}

}  // namespace
}  // namespace taviro::testing
