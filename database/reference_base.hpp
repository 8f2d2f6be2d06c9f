#pragma once
// The reference data base in memory: species names, test names filled out to one width, and
// the likelihood of a positive reaction for every species and test on a scale of 0 to 10.
// Filled once per run by load_reference_base and read-only afterwards.
#include <cstdint>
#include <string>

#include "database/one_based.hpp"

namespace taviro {

struct ReferenceBase {
  static constexpr int max_species = 61;
  static constexpr int max_tests = 22;

  std::int16_t species_count = 0;
  std::int16_t test_count = 0;
  OneBased<std::string, max_species> species_names;  // exactly as read
  OneBased<std::string, max_tests> test_names;       // filled out with blanks to name_width (at most 25 added)
  std::int16_t name_width = 0;                       // the longest test name as read
  OneBased<OneBased<float, max_tests>, max_species> reaction_table;  // [species][test], 0 to 10
};

}  // namespace taviro
