// The two views of the data base: the numbered species list of the start of the run, and the
// reaction profiles offered at the end of every isolate.
#include <cmath>
#include <optional>
#include <string>

#include "console/answer_key.hpp"
#include "identify/operations.hpp"

namespace taviro {
namespace {

namespace line {
constexpr int species_list = 3000;
constexpr int species_list_pause = 3020;
constexpr int profile_offer = 2500;
constexpr int profile_list = 2520;
constexpr int profile_list_pause = 2540;
constexpr int profile_choice = 2600;
constexpr int profile_lines = 2620;
constexpr int another = 2640;
}  // namespace line

constexpr int lines_per_page = 20;

// The species a typed number chooses: the number rounded to the nearest whole number, halves
// to even; none when that lies outside 1 to the species count.
std::optional<int> chosen_species(float number, int species_count) {
  const double rounded = std::nearbyint(static_cast<double>(number));
  if (!(rounded >= 1.0 && rounded <= static_cast<double>(species_count))) return std::nullopt;
  return static_cast<int>(rounded);
}

// Asks for a species number until one of the data base is typed.
int ask_for_species(Session& session) {
  Console& console = session.console;
  for (;;) {
    console.at_line(line::profile_choice);
    console.print("*WHICH # DO YOU WANT*", Ending::no_break);
    if (auto species = chosen_species(session.keyboard.input_number(""), session.base.species_count)) {
      return *species;
    }
    console.print("*PLEASE CHOOSE A # FROM 1 TO " + std::to_string(session.base.species_count) + "*",
                  Ending::line_end);
  }
}

void print_profile(Session& session, int species) {
  Console& console = session.console;
  const ReferenceBase& base = session.base;
  console.at_line(line::profile_lines);
  console.end_line();
  console.print(base.species_names[species], Ending::line_end);
  for (int t = 1; t <= base.test_count; ++t) {
    console.print(" ", Ending::no_break);
    console.print(base.test_names[t], Ending::no_break);
    console.print(" ", Ending::no_break);
    const float fraction = static_cast<float>(static_cast<double>(base.reaction_table[species][t]) / 10.0);
    console.print_using("#.###", {fraction}, Ending::line_end);
  }
}

}  // namespace

void show_species_list(Session& session) {
  Console& console = session.console;
  console.at_line(line::species_list);
  console.end_line();
  for (int k = 1; k <= session.base.species_count; ++k) {
    console.print_integer(static_cast<std::int16_t>(k), Ending::no_break);
    console.spaces(2);
    console.print_using("&", {std::string_view(session.base.species_names[k])}, Ending::line_end);
    if (k % lines_per_page == 0) {
      console.at_line(line::species_list_pause);
      console.print("HIT ANY KEY CONTINUE...", Ending::line_end);
      session.keyboard.wait_for_key();
      console.at_line(line::species_list);
    }
  }
}

void offer_reaction_profile(Session& session) {
  Console& console = session.console;
  const ReferenceBase& base = session.base;
  console.at_line(line::profile_offer);
  console.end_line();
  console.print("*WOULD YOU LIKE PROBABILITIES FOR ONE OF THE STRAINS*?", Ending::line_end);
  if (!answered_yes(session.keyboard)) return;

  console.at_line(line::profile_list);
  console.end_line();
  console.print("*LISTED BELOW ARE ALL", Ending::no_break);
  console.print_integer(base.species_count, Ending::no_break);
  console.print("SPECIES BY #(CHOOSE YOUR #)*", Ending::line_end);
  for (int j = 1; j <= base.species_count; ++j) {
    console.print_integer(static_cast<std::int16_t>(j), Ending::no_break);
    console.print("-->", Ending::no_break);
    console.print(base.species_names[j], Ending::line_end);
    if (j % lines_per_page == 0) {
      console.at_line(line::profile_list_pause);
      console.print("ANY KEY TO CONTINUE...", Ending::line_end);
      session.keyboard.read_key();
      console.at_line(line::profile_list);
    }
  }

  for (;;) {
    print_profile(session, ask_for_species(session));
    console.at_line(line::another);
    console.print("*ANOTHER #?", Ending::no_break);
    if (!answered_yes(session.keyboard)) return;
  }
}

}  // namespace taviro
