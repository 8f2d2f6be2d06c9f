// The species list with its pauses, and the reaction profiles with the choice of a number:
// rounding halves to even, blanks around it, numbers outside the data base asked again.
#include <gtest/gtest.h>

#include <cstdio>

#include "scenario.hpp"

namespace taviro::testing {
namespace {

std::string species_name(int k) { return (k < 10 ? "SPECIES 0" : "SPECIES ") + std::to_string(k); }
std::string number_item(int k) { return " " + std::to_string(k) + " "; }

// The reaction file of a table, with the field of one species and test replaced by a text.
std::string reaction_file(const std::vector<std::vector<float>>& table, int species, int test, const std::string& field) {
  std::string text;
  for (std::size_t k = 0; k < table.size(); ++k) {
    for (std::size_t j = 0; j < table[k].size(); ++j) {
      char value[32];
      std::snprintf(value, sizeof value, "%.9g", static_cast<double>(table[k][j]));
      const bool replaced = static_cast<int>(k + 1) == species && static_cast<int>(j + 1) == test;
      text += (j ? " " : "") + (replaced ? field : std::string(value));
    }
    text += "\r\n";
  }
  return text;
}

// The keys and lines up to the profile list's end: one isolate with every test not done.
Lines up_to_profile_list(Scenario& s) {
  s.start().keys.line("P");
  s.per_test(std::string(22, '0')).keys.type("x").type("y");
  Lines lines = start_lines();
  lines.back() += "P";
  for (char t = 'A'; t <= 'V'; ++t) lines.push_back(std::string("TEST ") + t + "  ? 0");
  lines = lines + alike_listing() + diagnosis_pause() +
          Lines{"*ISOLATE TEST RESULTS AGAINST SPECIES 01*", "          NONE"} + completion("P");
  lines.back() = "";
  lines = lines + Lines{"*LISTED BELOW ARE ALL 61 SPECIES BY #(CHOOSE YOUR #)*"};
  for (int k = 1; k <= 61; ++k) {
    lines.push_back(number_item(k) + "-->" + species_name(k));
    if (k % 20 == 0) lines.push_back("ANY KEY TO CONTINUE...");
  }
  return lines;
}

TEST(SpeciesViews, TheSpeciesListPausesAfterEveryTwentyLines) {
  Scenario s;
  s.keys.type("x").type("n").type("n").type("y");  // as start('y', ...), with the list's keys after the "y"
  for (int pause = 1; pause <= 3; ++pause) s.keys.snapshot("pause " + std::to_string(pause)).type(" ");
  s.keys.snapshot("missing").type("n").type("n").line("");
  s.per_test(std::string(22, '0')).keys.type("x");
  s.no_profile_and_end().go();

  Lines lines = start_lines();
  lines.resize(10);
  lines.push_back("");
  for (int k = 1; k <= 61; ++k) {
    lines.push_back(number_item(k) + "  " + species_name(k));
    if (k % 20 == 0) {
      lines.push_back("HIT ANY KEY CONTINUE...");
      EXPECT_EQ(s.shot("pause " + std::to_string(k / 20)), screen_of(lines + Lines{""})) << k;
    }
  }
  lines = lines + Lines{"", "*WOULD YOU LIKE AN EVALUATION OF YOUR MISSING TESTS*? ", ""};
  EXPECT_EQ(s.shot("missing"), screen_of(lines));
}

// Species k has k tenths in test A, so that its profile names it; species 7 has a field of
// letters there, which loads as 0.
TEST(SpeciesViews, ProfilesOfTheChosenSpecies) {
  Scenario s;
  for (int k = 1; k <= 61; ++k) s.base.table[static_cast<std::size_t>(k - 1)][0] = 0.1f * static_cast<float>(k);
  s.base.table[6][1] = 10.0f;
  s.base.table[6][2] = 9.5f;
  Lines list = up_to_profile_list(s);
  for (int pause = 1; pause <= 3; ++pause) s.keys.snapshot("list pause " + std::to_string(pause)).type("z");
  const std::vector<std::pair<std::string, int>> choices = {{"2.5", 2}, {"3.5", 4}, {"1.4", 1}, {"60.5", 60}, {" 7 ", 7}};
  for (std::size_t c = 0; c < choices.size(); ++c) {
    s.keys.line(choices[c].first).snapshot("another " + std::to_string(c)).type(c + 1 < choices.size() ? "Y" : "n");
  }
  s.keys.type("n");
  s.replaced_files.emplace_back("TVRDAT.dat", reaction_file(s.base.table, 7, 1, "abc"));
  s.base.table[6][0] = 0.0f;  // as the profile must show it
  s.go();

  Lines lines;
  int pauses_seen = 0;
  for (const std::string& line : list) {
    lines.push_back(line);
    if (line == "ANY KEY TO CONTINUE...") {
      const std::string name = "list pause " + std::to_string(++pauses_seen);
      EXPECT_EQ(s.shot(name), screen_of(lines + Lines{""})) << name;
    }
  }
  lines.push_back("*WHICH # DO YOU WANT*? ");
  for (std::size_t c = 0; c < choices.size(); ++c) {
    const int k = choices[c].second;
    lines.back() += choices[c].first;
    lines = lines + Lines{"", species_name(k)};
    for (char t = 'A'; t <= 'V'; ++t) {
      const float p = s.base.table[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(t - 'A')];
      char value[8];
      std::snprintf(value, sizeof value, "%.3f", static_cast<double>(p) / 10.0);
      lines.push_back(std::string(" TEST ") + t + " " + value);
    }
    lines.push_back("*ANOTHER #?");
    EXPECT_EQ(s.shot("another " + std::to_string(c)), screen_of(lines)) << c;
    lines.back() += "*WHICH # DO YOU WANT*? ";
  }
}

// A number whose rounded value is no species of the data base is asked for again; text that
// is no number is refused by the input itself, which asks with "? " alone.
TEST(SpeciesViews, ANumberOutsideTheDataBaseIsAskedForAgain) {
  Scenario s;
  Lines lines = up_to_profile_list(s);
  s.keys.type("z").type("z").type("z");
  const std::vector<std::string> refused = {"0", "", "-3", "40000", "1E30", "61.5", "0.5"};
  lines.push_back("*WHICH # DO YOU WANT*? ");
  for (const std::string& number : refused) {
    s.keys.line(number);
    lines.back() += number;
    lines = lines + Lines{"*PLEASE CHOOSE A # FROM 1 TO 61*", "*WHICH # DO YOU WANT*? "};
  }
  s.keys.line("abc");
  lines.back() += "abc";
  lines = lines + Lines{"", "Redo from start", "? "};
  s.keys.snapshot("asked again").line("61").snapshot("another").type("n").type("n");
  s.go();
  EXPECT_EQ(s.shot("asked again"), screen_of(lines));
  lines.back() += "61";
  lines = lines + Lines{"", "SPECIES 61"};
  for (char t = 'A'; t <= 'V'; ++t) lines.push_back(std::string(" TEST ") + t + " 0.500");
  lines.push_back("*ANOTHER #?");
  EXPECT_EQ(s.shot("another"), screen_of(lines));
  EXPECT_EQ(s.run.exit_status, 0);
}

}  // namespace
}  // namespace taviro::testing
