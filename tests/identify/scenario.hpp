#pragma once
// Whole runs of the program on the virtual terminal with a 61 x 22 fixture data base, and the
// screens they must show, stated as the lines printed so far.
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "console/run_failure.hpp"
#include "support/test_run.hpp"

namespace taviro::testing {

struct Scenario {
  TestRun run;
  FixtureBase base;
  VirtualTerminal& keys = run.terminal;
  std::vector<std::pair<std::string, std::string>> replaced_files;  // written over the base's

  // The keys of the start of a run: any key after the notice, no hardcopy, no instructions,
  // then the answers to the species-list, missing-test and vertical-tests questions.
  Scenario& start(char species_list = 'n', char missing = 'n', char vertical = 'n') {
    keys.type("x").type("n").type("n");
    keys.type(std::string(1, species_list)).type(std::string(1, missing)).type(std::string(1, vertical));
    return *this;
  }
  // One prompted result per test, each followed by Enter.
  Scenario& per_test(std::string_view results) {
    for (char c : results) keys.line(std::string(1, c));
    return *this;
  }
  // The keys after the reports: the diagnosis pause key is given by the caller; no profile,
  // no further isolate.
  Scenario& no_profile_and_end() {
    keys.type("n").type("n");
    return *this;
  }
  // Writes the data base and runs the program to its end.
  void go() {
    base.write_to(run.data);
    for (const auto& [name, bytes] : replaced_files) run.data.write(name, bytes);
    run.run();
  }
  std::vector<std::string> shot(const std::string& name) const { return keys.snapshot_rows(name); }
};

// The screen after these lines were printed, the last one holding the cursor: the last 24 of
// them in rows 1 to 24 (earlier ones have scrolled away), each filled out to 80 columns, and
// the empty row 25.
inline std::vector<std::string> screen_of(std::vector<std::string> lines) {
  if (lines.size() > 24) lines.erase(lines.begin(), lines.end() - 24);
  lines.resize(25);
  for (auto& l : lines) l.resize(80, ' ');
  return lines;
}

// The lines filled out to 80 columns.
inline std::vector<std::string> padded(std::vector<std::string> lines) {
  for (auto& l : lines) l.resize(80, ' ');
  return lines;
}

// The last n rows of the viewport (rows 25 - n to 24), the cursor row last.
inline std::vector<std::string> bottom_rows(const std::vector<std::string>& screen, std::size_t n) {
  return std::vector<std::string>(screen.begin() + static_cast<long>(24 - n), screen.begin() + 24);
}

// The lines of a run's start with every question answered, up to the strain-number prompt.
inline std::vector<std::string> start_lines() {
  return {"                              T A V I R O",
          "              ** IDENTIFICATION OF GRAM NEGATIVE NON-ENTERICS  **",
          "",
          "*DO YOU WANT HARDCOPY FOR THIS SESSION*?",
          "",
          "*INSTRUCTIONS IN THE USE OF THIS SYSTEM*? ",
          "",
          "*ONE MOMENT, LOADING DATA BASES*",
          "",
          "*WOULD YOU LIKE A LIST OF 61 SPECIES IN DATA BASE*? ",
          "",
          "*WOULD YOU LIKE AN EVALUATION OF YOUR MISSING TESTS*? ",
          "",
          "*DO YOU WISH TESTS PRINTED VERTICALLY*? ",
          "",
          "*WHAT IS YOUR STRAIN NUMBER* ? "};
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Lines = std::vector<std::string>;

// A listing line: a name shorter than 50 characters, the score from column 50.
inline std::string listing_line(std::string name, std::string_view score) {
  name.resize(49, ' ');
  return name + std::string(score);
}

// The heading and the listing of a diagnosis where all 61 fixture species score alike.
inline Lines alike_listing() {
  Lines lines = {"", "   **COMPUTER DIAGNOSIS**               **IDENTIFICATION SCORE**"};
  for (int k = 1; k <= 61; ++k) {
    lines.push_back(listing_line((k < 10 ? "SPECIES 0" : "SPECIES ") + std::to_string(k), "0.016"));
  }
  return lines;
}

// The pause after the listing, with the key given.
inline Lines diagnosis_pause() { return {"", "Hit any key to continue ...", ""}; }

// The end of an isolate up to the profile question, the cursor below it.
inline Lines completion(const std::string& strain) {
  return {"", "*COMPUTER ANALYSIS COMPLETED FOR STRAIN # " + strain, "",
          "*WOULD YOU LIKE PROBABILITIES FOR ONE OF THE STRAINS*?", ""};
}

// The report line of a failure, as the screen shows it.
inline std::string report_line(std::string_view message, int line) {
  const RunFailure failure = RunFailure::failure(std::string(message), line);
  return std::string(message) + " in line " + std::to_string(line) + " of module TAVIRO   at address " +
         failure.location();
}

}  // namespace taviro::testing
