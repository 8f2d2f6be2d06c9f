// The instruction screens: three pages of the user's guide, each held by a pause line until a
// key is pressed, and a closing block with the developer's credit. The screen is not cleared;
// the pages scroll, and each has fewer than 25 lines so that it stands whole at its pause.
#include <array>
#include <string>
#include <string_view>

#include "run/screens.hpp"

namespace taviro {
namespace {

// Program lines of the instructions, a page and its pause each; a printer failure while the
// echo is on names them.
namespace line {
constexpr int page_one = 3400;
constexpr int pause_one = 3410;
constexpr int page_two = 3420;
constexpr int pause_two = 3430;
constexpr int page_three = 3440;
constexpr int pause_three = 3450;
constexpr int closing_block = 3460;
}  // namespace line

// One line of a page: the column it starts in (1, 3 or 8) and its text.
struct GuideLine {
  int column;
  std::string_view text;
};

// Page 1: what the program is, its three sources, and how to read its scores.
constexpr std::array<GuideLine, 17> page_one = {{
    {1, "TAVIRO is an identification system for the Vibrionaceae and the"},
    {1, "non-fermentative clinical isolates, built on three data sources:"},
    {3, "- the standard manual of clinical microbiology (1974);"},
    {3, "- the manual of determinative bacteriology, 8th edition (1974);"},
    {3, "- a laboratory text on identifying medical bacteria (1974)."},
    {1, "The method is simultaneous pattern recognition by a Bayesian"},
    {1, "probability model. For every species the program holds the prior"},
    {1, "likelihood of a positive reaction in each test of its battery."},
    {1, "From your results it computes a probability for every bacterium"},
    {1, "in the data base and ranks them all in descending order of"},
    {1, "likelihood. The output shows the most probable species with"},
    {1, "their scores; probabilities below 0.01 are not printed. A score"},
    {1, "of 0.99 counts as a certain identification, while clearly lower"},
    {1, "scores call for a re-evaluation of the results. Large relative"},
    {1, "distances between the scores will usually pinpoint the identity"},
    {1, "of the isolate, even when no single score reaches 0.99, so"},
    {1, "read the list as a whole."},
}};

// Page 2: where the likelihoods come from, what the program covers, and notes A) to D).
constexpr std::array<GuideLine, 18> page_two = {{
    {1, "The likelihoods for each species and test come from two sources:"},
    {3, "(1) the standard manual of clinical microbiology (1974)"},
    {3, "(2) the manual of determinative bacteriology, 8th ed. (1974)"},
    {3, "A) TAVIRO covers the families Vibrionaceae and Neisseriaceae"},
    {8, "and several genera of uncertain affiliation, such as"},
    {8, "Alcaligenes, Flavobacterium and Achromobacterium. These"},
    {8, "are most likely organisms lying between the families"},
    {8, "Pseudomonadaceae, Vibrionaceae, Neisseriaceae and"},
    {8, "Enterobacteriaceae."},
    {3, "B).  Test results are entered as +, - or 0 (zero); a zero"},
    {8, "means a missing result. On request the program evaluates"},
    {8, "the missing results and reports significant differential"},
    {8, "tests for you to perform."},
    {3, "C).  Test results of your isolate that conflict with the"},
    {8, "diagnosis and the reference species will be printed."},
    {3, "D).  NOTE: clinical isolates may also be identified with the"},
    {8, "four companion programs for other groups: streptococci and"},
    {8, "bacilli, pseudomonads, strict anaerobes, and the enterics."},
}};

// Page 3: note E) on oxidase-positive isolates.
constexpr std::array<GuideLine, 11> page_three = {{
    {3, "E).  NOTE: oxidase-positive species are identified with greater"},
    {8, "difficulty, especially with the 22-test battery of this"},
    {8, "program. Oxidase-positive isolates that react little in the"},
    {8, "other tests may be species of the Neisseriaceae or of"},
    {8, "uncertain affiliation. With the Neisseriaceae, morphology"},
    {8, "matters, together with nitrite, phenylalanine deaminase,"},
    {8, "the need for CO2, growth at 22 C, growth on a standard"},
    {8, "mineral base with acetate, hemolysis on chocolate agar and"},
    {8, "the like. Both reference manuals discuss these tests and"},
    {8, "their reading in detail; consult them before you accept an"},
    {8, "identification of such an isolate."},
}};

// The third pause line stands one column further left than the first two.
constexpr std::string_view pause_line = "                ###  STRIKE ANY KEY TO CONTINUE  ###";
constexpr std::string_view last_pause_line = "               ###  STRIKE ANY KEY TO CONTINUE  ###";

// The developer's credit; its first two lines are the longest of the guide.
constexpr std::array<std::string_view, 3> credit = {
    "Developed by Dr. H. Quennet, Clinical Microbiology, Halvering General",
    "Hospital, 9 Orchard Row, Halvering 20944. Criticism and suggestions for",
    "improvement are welcome by mail. Thank you.",
};

template <std::size_t n>
void print_page(Console& console, const std::array<GuideLine, n>& page) {
  for (const GuideLine& line : page) {
    if (line.column > 1) console.tab(line.column);
    console.print(line.text, Ending::line_end);
  }
}

// The pause line, then a key: taken whole, not shown, and used for nothing.
void pause(Session& session, std::string_view line) {
  session.console.print(line, Ending::line_end);
  session.keyboard.wait_for_key();
}

}  // namespace

void show_instructions(Session& session) {
  Console& console = session.console;
  console.at_line(line::page_one);
  print_page(console, page_one);
  console.at_line(line::pause_one);
  pause(session, pause_line);
  console.at_line(line::page_two);
  print_page(console, page_two);
  console.at_line(line::pause_two);
  pause(session, pause_line);
  console.at_line(line::page_three);
  print_page(console, page_three);
  console.at_line(line::pause_three);
  pause(session, last_pause_line);

  console.at_line(line::closing_block);
  console.end_line();
  for (std::string_view line : credit) console.print(line, Ending::line_end);
  console.print(std::string(66, '='), Ending::line_end);
  console.end_line();
}

}  // namespace taviro
