// Faults the fuzzers found in the line editor, each kept as the smallest case that shows it.
#include <gtest/gtest.h>

#include <string>

#include "support/console_rig.hpp"

namespace taviro::testing {
namespace {

constexpr Key ctrl_t = Key::character(20);

// The function-key line shown during one entry and hidden during a later one gives row 25
// back as it was (blank here), not as cells of code 0.
TEST(LineEditorRegression, FunctionKeyLineHiddenInALaterEntryGivesRow25Back) {
  ConsoleRig bench;
  bench.terminal.press(ctrl_t).type("a").enter();
  bench.terminal.press(ctrl_t).enter();
  EXPECT_EQ(bench.keyboard.input_text(""), "a");
  ASSERT_TRUE(bench.console.screen().function_key_line());
  EXPECT_EQ(bench.keyboard.input_text(""), "");
  EXPECT_FALSE(bench.console.screen().function_key_line());
  EXPECT_EQ(bench.console.screen().row_text(25), std::string(80, ' '));
}

}  // namespace
}  // namespace taviro::testing
