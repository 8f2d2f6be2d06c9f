// The real program in a pseudo-terminal, read back by libvterm: the screens equal those of the
// virtual terminal for the same keys, and the terminal is given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "e2e/pty_session.hpp"
#include "e2e/reference_run.hpp"

namespace taviro::testing {
namespace {

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& r : rows) text += r + "|\n";
  return text;
}

// Drives the program step by step and compares every screen with the virtual terminal's.
void expect_same_screens(PtySession& session, const std::vector<std::vector<std::string>>& expected,
                         const std::vector<std::string>& steps) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i > 0) session.send(steps[i - 1]);
    const auto want = without_date_and_time(expected[i]);
    const bool same = session.wait_until([&](const VtermScreen&) { return without_date_and_time(session.rows()) == want; });
    ASSERT_TRUE(same) << "after step " << i << "\nexpected:\n" << joined(want) << "shown:\n" << joined(session.rows());
  }
}

// The key after "Hit any key to return to system", sent once the report's pause is over
// (keys typed during it are discarded).
void press_key_to_return(PtySession& session) {
  ASSERT_TRUE(session.wait_for_text("Hit any key to return to system"));
  session.settle(1000ms);
  session.send("x");
}

constexpr std::string_view isolate = "+-0+++---000++++----++";

// The 22 results of an isolate, each with Enter.
std::string results(std::string_view marks) {
  std::string keys;
  for (char m : marks) keys += std::string(1, m) + "\r";
  return keys;
}

// The fixture data base with one species that fits the isolate well, so that the diagnosis
// names it.
FixtureBase base_for_isolate() {
  FixtureBase base;
  for (std::size_t t = 0; t < isolate.size(); ++t)
    base.table[6][t] = isolate[t] == '+' ? 9.5f : isolate[t] == '-' ? 0.5f : 5.0f;
  return base;
}

// A whole run: the species list with its pauses every 20 species (by the second one more than
// 40 rows have scrolled), the missing-test evaluation, one isolate with its diagnosis, the list
// of the reaction profile with its pauses and one profile, then the end.
const std::vector<std::string> whole_run = {
    "\r", "n", "n", "y", "x", "x", "x", "y", "n", "123\r", results(isolate),
    "x", "y", "x", "x", "x", "5\r", "n", "n",
};

bool any_screen_shows(const std::vector<std::vector<std::string>>& screens, std::string_view text) {
  for (const auto& screen : screens)
    for (const auto& row : screen)
      if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(TerminalSession, TheScreensOfAWholeRunEqualTheVirtualTerminal) {
  TestRun run;
  base_for_isolate().write_to(run.data);
  const auto expected = reference_screens(run, whole_run);
  // The script reaches the screens that matter.
  for (const char* text : {"T A V I R O", " 40   SPECIES 40", "**COMPUTER DIAGNOSIS**", "*WHICH # DO YOU WANT*",
                           "PERFORMED ON "})
    EXPECT_TRUE(any_screen_shows(expected, text)) << text;
  PtySession session(run.data.path());
  expect_same_screens(session, expected, whole_run);
  const auto status = session.wait_exit();
  ASSERT_TRUE(status) << "still running with:\n" << joined(session.rows());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(same_modes(session.modes_before(), session.modes_now()));
}

TEST(TerminalSession, ABreakGivesTheTerminalBack) {
  TestRun run;
  FixtureBase().write_to(run.data);
  // Ctrl+D at the hardcopy question takes effect once a key has answered it.
  const std::vector<std::string> steps = {"\r", "\x04n"};
  const auto expected = reference_screens(run, steps);
  PtySession session(run.data.path());
  expect_same_screens(session, expected, steps);
  press_key_to_return(session);
  const auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(same_modes(session.modes_before(), session.modes_now()));
}

TEST(TerminalSession, AFailureReportGivesTheTerminalBack) {
  TestRun run;
  FixtureBase().write_to(run.data);
  std::filesystem::remove(run.data.path() / "TVRTES.dat");
  const std::vector<std::string> steps = {"\r", "n", "n"};
  const auto expected = reference_screens(run, steps);
  EXPECT_TRUE(any_screen_shows(expected, "File not found in line 500 of module TAVIRO   at address "));
  PtySession session(run.data.path());
  expect_same_screens(session, expected, steps);
  press_key_to_return(session);
  const auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(same_modes(session.modes_before(), session.modes_now()));
  EXPECT_TRUE(session.screen().cursor_visible());
}

TEST(TerminalSession, ControlCharactersOfADataBaseNameNeverReachTheTerminal) {
  TestRun run;
  FixtureBase base;
  base.species[0] = "EVIL\x1b[2J\x07\x0e\x08\x7f\x1b]0;owned\x07";
  base.write_to(run.data);
  const std::vector<std::string> steps = {"\r", "n", "n", "y"};
  const auto expected = reference_screens(run, steps);
  PtySession session(run.data.path());
  expect_same_screens(session, expected, steps);
  // Each control code shows as its glyph, and none of them went out as itself.
  EXPECT_TRUE(session.wait_for_text("EVIL←[2J•♫◘⌂←]0;owned•"));
  EXPECT_EQ(session.output().find('\x07'), std::string::npos);
  EXPECT_EQ(session.output().find('\x0e'), std::string::npos);
  EXPECT_EQ(session.output().find('\x08'), std::string::npos);
  EXPECT_EQ(session.output().find('\x7f'), std::string::npos);
  EXPECT_EQ(session.output().find("\x1b]"), std::string::npos);
}

TEST(TerminalSession, SigtermRestoresTheModesAndEndsByTheSignal) {
  TestRun run;
  FixtureBase().write_to(run.data);
  PtySession session(run.data.path());
  ASSERT_TRUE(session.wait_for_text("Hit any key"));
  EXPECT_FALSE(same_modes(session.modes_before(), session.modes_now()));  // raw while it runs
  session.signal(SIGTERM);
  const auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_TRUE(same_modes(session.modes_before(), session.modes_now()));
  EXPECT_TRUE(session.screen().cursor_visible());
}

TEST(TerminalSession, ATerminalTooSmallIsLeftUntouched) {
  TempDirectory directory;
  PtySession session(directory.path(), 20, 70);
  const auto status = session.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
  EXPECT_EQ(session.output(),
            "taviro: the terminal must have at least 80 columns and 24 rows; it has 70 columns and 20 rows\r\n");
  EXPECT_TRUE(same_modes(session.modes_before(), session.modes_now()));
}

TEST(TerminalSession, TwentyFourRowsShowRow25OnTheLastRow) {
  TestRun run;
  FixtureBase().write_to(run.data);
  const auto expected = reference_screens(run, {});
  PtySession session(run.data.path(), 24, 80);
  auto want = expected[0];
  want[23] = want[24];  // "Hit any key to continue ..." on the last row
  want.pop_back();
  ASSERT_TRUE(session.wait_until([&](const VtermScreen&) { return session.rows() == want; }))
      << joined(want) << "shown:\n" << joined(session.rows());
}

}  // namespace
}  // namespace taviro::testing
