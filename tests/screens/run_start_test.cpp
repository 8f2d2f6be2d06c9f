// The start of a whole run: the notice screen and the title come first, the hardcopy question
// follows in row 4, and the instructions, when asked for, end just before the loading message.
#include <gtest/gtest.h>

#include <algorithm>

#include "run/screens.hpp"
#include "screen_session.hpp"
#include "support/test_run.hpp"

namespace taviro::testing {
namespace {

TEST(RunStart, ARunBeginsWithTheNoticeAndAsksForHardcopyInRowFour) {
  ScreenSession alone;
  alone.terminal.snapshot("notice").type(" ");
  show_title_screen(alone.session);

  TestRun run;
  run.terminal.snapshot("notice").press(Key::extended(scan::down)).snapshot("hardcopy");
  run.run();
  EXPECT_EQ(run.terminal.snapshot_rows("notice"), alone.terminal.snapshot_rows("notice"));
  EXPECT_EQ(run.terminal.snapshot_rows("hardcopy"),
            rows({"                              T A V I R O",
                  "              ** IDENTIFICATION OF GRAM NEGATIVE NON-ENTERICS  **", "",
                  "*DO YOU WANT HARDCOPY FOR THIS SESSION*?"},
                 25));
}

// Two empty lines separate the line of equals signs from the loading message: the closing
// block's own, and the one loading prints first.
TEST(RunStart, TheLoadingMessageFollowsTheInstructionsAfterTwoEmptyLines) {
  TestRun run;
  FixtureBase().write_to(run.data);
  run.terminal.type(" ").type("n").type("Y").type("   ").snapshot("loaded");
  run.run();
  const auto screen = run.terminal.snapshot_rows("loaded");
  const auto equals = std::find(screen.begin(), screen.end(), row(std::string(66, '=')));
  ASSERT_NE(equals, screen.end());
  ASSERT_LT(equals + 3, screen.end());
  EXPECT_EQ(equals[1], row(""));
  EXPECT_EQ(equals[2], row(""));
  EXPECT_EQ(equals[3], row("*ONE MOMENT, LOADING DATA BASES*"));
  EXPECT_EQ(equals[4], row(""));
  EXPECT_EQ(equals[5], row("*WOULD YOU LIKE A LIST OF 61 SPECIES IN DATA BASE*? "));
}

}  // namespace
}  // namespace taviro::testing
