// The hardcopy set-up on the test printer: the question, the adapter and status checks with
// their messages and bells, the retry loop, and the wait for Ctrl+PrtSc.
#include <gtest/gtest.h>

#include "run/screens.hpp"
#include "screen_session.hpp"

namespace taviro::testing {
namespace {

constexpr std::string_view question = "*DO YOU WANT HARDCOPY FOR THIS SESSION*?";
constexpr std::string_view instruction = "*SIMULTANEOUSLY DEPRESS Ctrl + PrtSc KEYS*";
constexpr std::string_view retry = "Still want hardcopy for this session?";
constexpr std::string_view when_ready = "Hit any key when ready";

TEST(Hardcopy, AnyAnswerButYPrintsOnlyTheQuestion) {
  for (Key answer : {Key::character('n'), Key::character('N'), Key::character(code::enter),
                     Key::character(' '), Key::extended(scan::up)}) {
    ScreenSession s;
    s.terminal.press(answer).press(Key::character('z'));
    set_up_hardcopy(s.session);
    EXPECT_EQ(s.rows(), rows({question}, 25));
    EXPECT_EQ(s.terminal.bells(), 0);
    EXPECT_EQ(s.keyboard.read_key(), 'z');  // the set-up took one key only
  }
}

TEST(Hardcopy, APortWhoseLowByteIsZeroIsNoAdapter) {
  for (std::uint16_t port : {0x0000, 0x0300, 0xFF00}) {
    ScreenSession s;
    s.printer.set_port_address(port);
    s.terminal.type("y");
    set_up_hardcopy(s.session);
    EXPECT_EQ(s.rows(), rows({question, "No printer adapter present!"}, 25)) << port;
    EXPECT_EQ(s.terminal.bells(), 1);
    EXPECT_FALSE(s.console.echo_on());
  }
}

// Only bits 7 and 5 of the status register count.
TEST(Hardcopy, TheStatusBitsChooseTheMessage) {
  struct Case {
    std::uint8_t status;
    std::string_view message;
  };
  for (const Case& c : {Case{0x5F, "Printer not ready!"}, Case{0x7F, "Printer Out of Paper!"},
                        Case{0xFF, "Printer not on!"}, Case{0x00, "Printer not ready!"},
                        Case{0x20, "Printer Out of Paper!"}, Case{0xA0, "Printer not on!"}}) {
    ScreenSession s;
    s.printer.set_port_address(0x3BC);
    s.printer.set_status_sequence({c.status});
    s.terminal.type("y").type("n").type("z");
    set_up_hardcopy(s.session);
    EXPECT_EQ(s.rows(), rows({question, c.message, "", retry}, 25)) << int(c.status);
    EXPECT_EQ(s.terminal.bells(), 1);
    EXPECT_EQ(s.keyboard.read_key(), 'z');
  }
}

TEST(Hardcopy, AReadyPrinterLeadsToTheInstructionUntilCtrlPrtSc) {
  for (std::uint8_t ready : {0x80, 0xDF, 0x9F}) {
    ScreenSession s;
    s.printer.set_status_sequence({ready});
    // Enter, a letter and an arrow key each bring the instruction back.
    s.terminal.type("Y").enter().type("a").press(Key::extended(scan::right)).ctrl_prtsc().type("z");
    set_up_hardcopy(s.session);
    EXPECT_EQ(
        s.rows(),
        rows({question, "", instruction, "", instruction, "", instruction, "", instruction}, 25));
    EXPECT_EQ(s.terminal.bells(), 0);
    EXPECT_EQ(s.keyboard.read_key(), 'z');
  }
}

// The check is repeated after every "y" and key until the printer is ready; the hardcopy
// question is not asked again.
TEST(Hardcopy, TheRetryLoopChecksAgainUntilThePrinterIsReady) {
  ScreenSession s;
  s.printer.set_status_sequence({0x5F, 0x7F, 0xFF, 0xDF});
  // clang-format off: one line per check
  s.terminal.type("y")
      .type("y").press(Key::extended(scan::f1))
      .type("Y").type(" ")
      .type("y").enter()
      .ctrl_prtsc();
  set_up_hardcopy(s.session);
  EXPECT_EQ(s.rows(), rows({question,
                            "Printer not ready!", "", retry, when_ready,
                            "Printer Out of Paper!", "", retry, when_ready,
                            "Printer not on!", "", retry, when_ready,
                            "", instruction},
                           25));
  // clang-format on
  EXPECT_EQ(s.terminal.bells(), 3);
  EXPECT_EQ(s.terminal.keys_left(), 0u);
}

TEST(Hardcopy, GivingUpAtTheRetryQuestionReturnsWithoutHardcopy) {
  ScreenSession s;
  s.printer.set_status_sequence({0x5F, 0x5F});
  s.terminal.type("y").type("y").type("x").type("n");
  set_up_hardcopy(s.session);
  EXPECT_EQ(s.rows(), rows({question, "Printer not ready!", "", retry, when_ready,
                            "Printer not ready!", "", retry},
                           25));
  EXPECT_EQ(s.terminal.bells(), 2);
}

// The set-up leaves the echo to the key press: the Ctrl+PrtSc that ends it switches the echo
// on, and the same at a later isolate switches it off again.
TEST(Hardcopy, CtrlPrtScSwitchesTheEchoEachTime) {
  ScreenSession s;
  s.terminal.type("y").ctrl_prtsc().type("y").ctrl_prtsc();
  set_up_hardcopy(s.session);
  s.console.print("ON PAPER", Ending::line_end);
  set_up_hardcopy(s.session);
  s.console.print("SCREEN ONLY", Ending::line_end);
  EXPECT_FALSE(s.console.echo_on());
  // The echo took everything between the two presses, the second set-up's question included.
  EXPECT_EQ(s.printer.printed(), std::string("ON PAPER\r\n")
                                     .append(question)
                                     .append("\r\n\r\n")
                                     .append(instruction)
                                     .append("\r\n"));
}

}  // namespace
}  // namespace taviro::testing
