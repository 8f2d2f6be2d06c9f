// The end of an isolate when every test was done and the profiles were asked for: the
// missing-test evaluation still shows each further candidate's heading with "NONE", and the
// last "*ANOTHER #?" line is ended by the driver, so the another-isolate question stands on
// the line below it.
#include <gtest/gtest.h>

#include "scenario.hpp"

namespace taviro::testing {
namespace {

TEST(IsolateEnd, EveryTestDoneAndAProfileShown) {
  Scenario s;
  // Test A makes species 1 and 2 the only candidates; all 22 results are "+", none "0".
  for (auto& row : s.base.table) row[0] = 0.01f;
  s.base.table[0][0] = 9.0f;
  s.base.table[1][0] = 8.0f;
  s.start('n', 'y', 'n').keys.line("E");
  s.per_test(std::string(22, '+')).keys.type("x").snapshot("offer").type("y");
  s.keys.type("z").type("z").type("z").line("1").type("n").type("n");
  s.go();

  const Lines reports = {"   **COMPUTER DIAGNOSIS**               **IDENTIFICATION SCORE**",
                         listing_line("SPECIES 01", "0.512"),
                         listing_line("SPECIES 02", "0.455"),
                         "",
                         "Hit any key to continue ...",
                         "",
                         "*ISOLATE TEST RESULTS AGAINST SPECIES 01*",
                         "          NONE",
                         "",
                         "*SIGNIFICANT TESTS NOT DONE TO DIFFERENTIATE SPECIES 01 FROM SPECIES 02*",
                         "          NONE"};
  const Lines offer = reports + completion("E");
  EXPECT_EQ(bottom_rows(s.shot("offer"), offer.size()), padded(offer));

  // The last profile lines, then the two questions and the closing line.
  const Lines end = {" TEST U 0.500", " TEST V 0.500", "*ANOTHER #?", "*ANOTHER ISOLATE IDENTIFICATION*?",
                     "                         PERFORMED ON 03-07-1990        14:05:09", ""};
  EXPECT_EQ(bottom_rows(s.keys.rows(), end.size()), padded(end));
  EXPECT_EQ(s.run.exit_status, 0);
}

}  // namespace
}  // namespace taviro::testing
