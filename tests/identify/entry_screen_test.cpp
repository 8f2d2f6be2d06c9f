// The start of a run and both ways of entering results, with their refusals, on the screen.
#include <gtest/gtest.h>

#include "scenario.hpp"

namespace taviro::testing {
namespace {

TEST(EntryScreens, TheStartOfARunWithEveryQuestionAnsweredNo) {
  Scenario s;
  s.start().keys.snapshot("strain").line("");
  s.per_test(std::string(22, '0')).keys.type("x");
  s.no_profile_and_end().go();
  EXPECT_EQ(s.shot("strain"), screen_of(start_lines()));
  EXPECT_EQ(s.run.exit_status, 0);
}

// Test 5 refuses "x", "O" and an empty answer with the message; a comma outside quotes is
// refused by the input itself; blanks around the result and quotes are dropped.
TEST(EntryScreens, PerTestEntryRefusesAnythingButPlusMinusAndZero) {
  Scenario s;
  // Tests 5 and 6 show in the conflict report what was stored: "-" against 9 and "+"
  // against 2 (every species alike, so species 1 stays on top).
  for (auto& row : s.base.table) row[4] = 9.0f, row[5] = 2.0f;
  s.base.tests[4] = "EEEE";
  s.base.tests[5] = "FFFFFF";
  s.start().keys.line("S-1");
  s.per_test("++++");
  s.keys.line("x").line("O").enter().line("+,-").line("  -  ");
  s.keys.line("\"+\"").snapshot("test 7");
  s.per_test(std::string(16, '0')).keys.type("x").snapshot("profile offer");
  s.no_profile_and_end().go();

  Lines lines = start_lines();
  lines.back() += "S-1";
  lines = lines + Lines{"TEST A  ? +", "TEST B  ? +", "TEST C  ? +", "TEST D  ? +",
                        "EEEE    ? x",
                        "*PLEASE ENTER ONLY A +,-, OR 0(ZERO)*",
                        "? O",
                        "*PLEASE ENTER ONLY A +,-, OR 0(ZERO)*",
                        "? ",
                        "*PLEASE ENTER ONLY A +,-, OR 0(ZERO)*",
                        "? +,-",
                        "",
                        "Redo from start",
                        "?   -  ",
                        "FFFFFF  ? \"+\"",
                        "TEST G  ? "};
  EXPECT_EQ(s.shot("test 7"), screen_of(lines));

  lines.back() += "0";
  for (char t = 'H'; t <= 'V'; ++t) lines.push_back(std::string("TEST ") + t + "  ? 0");
  lines = lines + alike_listing() + diagnosis_pause() +
          Lines{"*ISOLATE TEST RESULTS AGAINST SPECIES 01*", "EEEE    0.900    +", "FFFF    0.200    -"} +
          completion("S-1");
  EXPECT_EQ(s.shot("profile offer"), screen_of(lines));
}

// The header block spells every test name downwards; a name shorter than the longest shows
// blanks below its end. Lines of 21 and 23 characters, and one with a blank at position 10,
// are refused and the block is shown again; the accepted line is ended by the heading.
TEST(EntryScreens, OneLineEntryUnderTheVerticalNames) {
  Scenario s;
  for (std::size_t j = 0; j < 22; ++j) s.base.tests[j] = std::string(1, static_cast<char>('A' + j)) + "XY";
  s.base.tests[0] = "ONPG";
  s.base.tests[21] = "H";
  for (auto& row : s.base.table) row[9] = 9.0f;  // shows the stored "-" of test 10 as a conflict
  const std::string good = "+-0+-0+-0-0+-0+-0+-0+-";
  const Lines attempts = {good.substr(0, 21), good + "+", good.substr(0, 9) + " " + good.substr(10), good};
  s.start('n', 'n', 'y').keys.line("V-2");
  for (std::size_t a = 0; a < attempts.size(); ++a) s.keys.line(attempts[a]).snapshot("after " + std::to_string(a));
  s.keys.type("x").snapshot("profile offer");
  s.no_profile_and_end().go();

  const Lines block = {"", "OBCDEFGHIJKLMNOPQRSTUH", "NXXXXXXXXXXXXXXXXXXXX ", "PYYYYYYYYYYYYYYYYYYYY ",
                       "G                     "};
  const Lines length_refused = {"*PLEASE ENTER EXACTLY 22 RESULTS*", ""};
  const Lines character_refused = {"*ERROR, PLEASE ENTER EITHER A +, -, OR 0(ZERO)*", ""};
  Lines lines = start_lines();
  lines.back() += "V-2";
  lines = lines + block;
  for (std::size_t a = 0; a < 3; ++a) {
    lines = lines + Lines{attempts[a]} + (a < 2 ? length_refused : character_refused) + block + Lines{""};
    EXPECT_EQ(s.shot("after " + std::to_string(a)), screen_of(lines)) << a;
    lines.pop_back();
  }
  lines = lines + Lines{good};
  Lines listing = alike_listing();
  listing.erase(listing.begin());  // no empty line: the heading's line end ends the typed line
  lines = lines + listing + diagnosis_pause() +
          Lines{"*ISOLATE TEST RESULTS AGAINST SPECIES 01*", "JXY     0.900    +"} + completion("V-2");
  EXPECT_EQ(s.shot("profile offer"), screen_of(lines));
}

}  // namespace
}  // namespace taviro::testing
