// The instruction screens: the three pages as they stand at their pause lines, the keys the
// pauses take, and the closing block with the credit, followed by the loading message.
#include <gtest/gtest.h>

#include <algorithm>

#include "run/screens.hpp"
#include "screen_session.hpp"

namespace taviro::testing {
namespace {

const std::vector<std::string_view> page_one = {
    "TAVIRO is an identification system for the Vibrionaceae and the",
    "non-fermentative clinical isolates, built on three data sources:",
    "  - the standard manual of clinical microbiology (1974);",
    "  - the manual of determinative bacteriology, 8th edition (1974);",
    "  - a laboratory text on identifying medical bacteria (1974).",
    "The method is simultaneous pattern recognition by a Bayesian",
    "probability model. For every species the program holds the prior",
    "likelihood of a positive reaction in each test of its battery.",
    "From your results it computes a probability for every bacterium",
    "in the data base and ranks them all in descending order of",
    "likelihood. The output shows the most probable species with",
    "their scores; probabilities below 0.01 are not printed. A score",
    "of 0.99 counts as a certain identification, while clearly lower",
    "scores call for a re-evaluation of the results. Large relative",
    "distances between the scores will usually pinpoint the identity",
    "of the isolate, even when no single score reaches 0.99, so",
    "read the list as a whole.",
    "                ###  STRIKE ANY KEY TO CONTINUE  ###",
};

const std::vector<std::string_view> page_two = {
    "The likelihoods for each species and test come from two sources:",
    "  (1) the standard manual of clinical microbiology (1974)",
    "  (2) the manual of determinative bacteriology, 8th ed. (1974)",
    "  A) TAVIRO covers the families Vibrionaceae and Neisseriaceae",
    "       and several genera of uncertain affiliation, such as",
    "       Alcaligenes, Flavobacterium and Achromobacterium. These",
    "       are most likely organisms lying between the families",
    "       Pseudomonadaceae, Vibrionaceae, Neisseriaceae and",
    "       Enterobacteriaceae.",
    "  B).  Test results are entered as +, - or 0 (zero); a zero",
    "       means a missing result. On request the program evaluates",
    "       the missing results and reports significant differential",
    "       tests for you to perform.",
    "  C).  Test results of your isolate that conflict with the",
    "       diagnosis and the reference species will be printed.",
    "  D).  NOTE: clinical isolates may also be identified with the",
    "       four companion programs for other groups: streptococci and",
    "       bacilli, pseudomonads, strict anaerobes, and the enterics.",
    "                ###  STRIKE ANY KEY TO CONTINUE  ###",
};

const std::vector<std::string_view> page_three = {
    "  E).  NOTE: oxidase-positive species are identified with greater",
    "       difficulty, especially with the 22-test battery of this",
    "       program. Oxidase-positive isolates that react little in the",
    "       other tests may be species of the Neisseriaceae or of",
    "       uncertain affiliation. With the Neisseriaceae, morphology",
    "       matters, together with nitrite, phenylalanine deaminase,",
    "       the need for CO2, growth at 22 C, growth on a standard",
    "       mineral base with acetate, hemolysis on chocolate agar and",
    "       the like. Both reference manuals discuss these tests and",
    "       their reading in detail; consult them before you accept an",
    "       identification of such an isolate.",
    "               ###  STRIKE ANY KEY TO CONTINUE  ###",
};

const std::vector<std::string_view> closing_block = {
    "",
    "Developed by Dr. H. Quennet, Clinical Microbiology, Halvering General",
    "Hospital, 9 Orchard Row, Halvering 20944. Criticism and suggestions for",
    "improvement are welcome by mail. Thank you.",
    "==================================================================",
    "",
};

// The last `texts.size()` rows above row `last` hold the texts, and the rows below them up
// to row 25 are empty.
void expect_rows_ending_at(const std::vector<std::string>& screen,
                           const std::vector<std::string_view>& texts, int last) {
  const int first = last - static_cast<int>(texts.size()) + 1;
  for (int r = first; r <= 25; ++r) {
    const std::string_view text = r <= last ? texts[r - first] : std::string_view();
    EXPECT_EQ(screen[r - 1], row(text)) << "row " << r;
  }
}

TEST(Instructions, ThreePagesStandWholeAtTheirPauseLines) {
  ScreenSession s;
  s.terminal.snapshot("page 1")
      .press(Key::extended(scan::down))
      .snapshot("page 2")
      .press(Key::character(' '))
      .snapshot("page 3")
      .press(Key::extended(scan::f1));
  show_instructions(s.session);

  // Page one fills rows 1 to 18. The later pages scroll: each stands above the empty row 24
  // that holds the cursor, the third pause line one column further left.
  expect_rows_ending_at(s.terminal.snapshot_rows("page 1"), page_one, 18);
  expect_rows_ending_at(s.terminal.snapshot_rows("page 2"), page_two, 23);
  expect_rows_ending_at(s.terminal.snapshot_rows("page 3"), page_three, 23);
  // The closing block follows the third page, and the cursor stands below its empty line.
  expect_rows_ending_at(s.rows(), closing_block, 23);
  EXPECT_EQ(s.console.screen().cursor_row(), 24);
  EXPECT_EQ(s.console.screen().cursor_column(), 1);
}

TEST(Instructions, EachPauseTakesOneKeyAndAnswersNothingLater) {
  ScreenSession s;
  s.terminal.press(Key::extended(scan::left))
      .press(Key::character('y'))
      .press(Key::extended(scan::f10))
      .press(Key::character('n'));
  show_instructions(s.session);
  EXPECT_EQ(s.terminal.keys_left(), 1u);
  EXPECT_EQ(s.keyboard.read_key(), 'n');

  // Each pause line once, in the order of the pages.
  const std::string& printed = s.terminal.transcript();
  std::size_t pauses = 0;
  for (std::size_t at = printed.find("STRIKE ANY KEY"); at != std::string::npos;
       at = printed.find("STRIKE ANY KEY", at + 1))
    ++pauses;
  EXPECT_EQ(pauses, 3u);
}

// Every line of the guide ends before column 80, and the first two credit lines are the
// longest of them all, at most 72 characters.
TEST(Instructions, NoLineReachesColumnEightyAndTheCreditIsTheLongest) {
  std::vector<std::string_view> all;
  for (const auto* page : {&page_one, &page_two, &page_three, &closing_block})
    all.insert(all.end(), page->begin(), page->end());
  ASSERT_EQ(all.size(), 18u + 19u + 12u + 6u);

  std::size_t others = 0;
  for (std::size_t k = 0; k < all.size(); ++k) {
    EXPECT_LT(glyphs(all[k]), 80u) << all[k];
    if (all[k] != closing_block[1] && all[k] != closing_block[2])
      others = std::max(others, all[k].size());
  }
  for (std::string_view credit : {closing_block[1], closing_block[2]}) {
    EXPECT_GT(credit.size(), others) << credit;
    EXPECT_LE(credit.size(), 72u) << credit;
  }
}

}  // namespace
}  // namespace taviro::testing
