// The title screen: the notice screen while the program waits at it, the key that ends the
// wait, the title rows after it, and the notice lines of the built-in constant list.
#include <gtest/gtest.h>

#include "console/run_failure.hpp"
#include "run/screens.hpp"
#include "screen_session.hpp"

namespace taviro::testing {
namespace {

const std::vector<std::string_view> notice_screen = {
      "                   ═══════════════ Q R T ═══════════════",
      "",
      "                           User-Supported Software",
      "      ╓──────────────────────────────────────────────────────────────╖",
      "      ║     Users who find this program of value in their work are   ║",
      "      ║            asked to contribute; it's appreciated.            ║",
      "      ║                                                              ║",
      "      ║         === Quillmere Reference Technologists (QRT) ===      ║",
      "      ║               Board of Education & Training (BET)            ║",
      "      ║                      14 Larch Avenue                         ║",
      "      ║                   Halvering, East, 20917                     ║",
      "      ║                                                              ║",
      "      ║       You are encouraged to copy and share this program      ║",
      "      ║  with other users, on the conditions that the program is not ║",
      "      ║  distributed in modified form, that no fee or consideration  ║",
      "      ║  is charged, and that this notice is not bypassed or removed.║",
      "      ╙──────────────────────────────────────────────────────────────╜",
      "",
      "                          Published May 1990",
};

TEST(TitleScreen, TheNoticeScreenStandsRowByRowWhileTheProgramWaits) {
  ScreenSession s;
  s.terminal.snapshot("notice").press(Key::character('x'));
  show_title_screen(s.session);

  std::vector<std::string> expected = rows(notice_screen, 24);
  expected.push_back(row("Hit any key to continue ..."));
  EXPECT_EQ(s.terminal.snapshot_rows("notice"), expected);
  // Nothing scrolled to write row 25, and the cursor stayed hidden.
  EXPECT_EQ(s.console.screen().scroll_count(), 0u);
  EXPECT_FALSE(s.console.screen().cursor_visible());
}

TEST(TitleScreen, AfterTheKeyTheTitleStandsAtTheTopAndOutputGoesOnInRowFour) {
  ScreenSession s;
  s.terminal.press(Key::character('x'));
  show_title_screen(s.session);
  s.console.print("next", Ending::line_end);

  EXPECT_EQ(s.rows(), rows({"                              T A V I R O",
                            "              ** IDENTIFICATION OF GRAM NEGATIVE NON-ENTERICS  **",
                            "",
                            "next"},
                           25));
  // The twelve notice lines were taken; loading takes the next values.
  EXPECT_EQ(s.session.constants.position(), 12u);
  EXPECT_EQ(s.session.constants.next_text(), "TVRORG.dat");
}

// An extended key is two characters to the key poll; both go, so the next key read sees the
// next key pressed.
TEST(TitleScreen, AnArrowOrFunctionKeyEndsTheWaitWhole) {
  for (Key key : {Key::extended(scan::up), Key::extended(scan::f1), Key::extended(scan::f10),
                  Key::character(code::enter)}) {
    ScreenSession s;
    s.terminal.press(key).press(Key::character('y'));
    show_title_screen(s.session);
    EXPECT_EQ(s.terminal.keys_left(), 1u);
    EXPECT_EQ(s.keyboard.read_key(), 'y');
  }
}

// Every notice line keeps its length and its leading blanks, so that the box closes in
// column 70 and the lines stand where they are meant to.
TEST(TitleScreen, EveryNoticeLineHasItsLengthAndLeadingBlanks) {
  struct Shape {
    std::size_t length;
    std::size_t leading_blanks;
  };
  const Shape shapes[12] = {{59, 5}, {50, 12}, {0, 0}, {56, 9}, {50, 15}, {37, 22},
                            {41, 19}, {0, 0}, {56, 7}, {61, 2}, {60, 2}, {62, 2}};
  BuiltInConstants constants;
  for (int k = 0; k < 12; ++k) {
    const std::string_view line = constants.next_text();
    EXPECT_EQ(line.size(), shapes[k].length) << "notice line " << k + 1;
    const std::size_t blanks = line.empty() ? 0 : line.find_first_not_of(' ');
    EXPECT_EQ(blanks, shapes[k].leading_blanks) << "notice line " << k + 1;
    EXPECT_LE(line.size(), 62u);
  }
}

}  // namespace
}  // namespace taviro::testing
