// The conflict report and the missing-test evaluation, printed from the pure reports.
#include <string_view>
#include <vector>

#include "identify/operations.hpp"
#include "identify/ranking.hpp"
#include "identify/reports.hpp"
#include "identify/results_text.hpp"

namespace taviro {
namespace {

namespace line {
constexpr int conflicts = 1500;
constexpr int missing_tests = 1700;
}  // namespace line

// A report line: the test name cut or filled to 4, 4 blanks, the value, 4 blanks, the sign.
void print_report_lines(Session& session, const std::vector<ReportLine>& lines) {
  for (const ReportLine& report : lines) {
    const std::string_view format = report.sign == '+' ? "\\  \\_ _ _ _ #.###_ _ _ _ _+" : "\\  \\_ _ _ _ #.###_ _ _ _ _-";
    session.console.print_using(format, {std::string_view(session.base.test_names[report.test]), report.value},
                                Ending::line_end);
  }
  if (lines.empty()) {
    session.console.spaces(10);
    session.console.print("NONE", Ending::line_end);
  }
}

int top_species(const Session& session) { return species_of(session.isolate.score_table[1]); }

}  // namespace

void report_conflicts(Session& session) {
  Console& console = session.console;
  console.at_line(line::conflicts);
  console.print("*ISOLATE TEST RESULTS AGAINST ", Ending::no_break);
  console.print(session.isolate.top_name, Ending::no_break);
  console.print("*", Ending::line_end);
  print_report_lines(session, find_conflicts(session.base, top_species(session), results_text(session)));
}

void report_missing_tests(Session& session) {
  const IsolateTables& isolate = session.isolate;
  if (session.evaluate_missing != 'y' || isolate.candidate_count < 2) return;
  Console& console = session.console;
  console.at_line(line::missing_tests);
  const std::string results = results_text(session);
  for (int k = 2; k <= isolate.candidate_count; ++k) {
    const int other = species_of(isolate.score_table[k]);
    console.end_line();
    console.print("*SIGNIFICANT TESTS NOT DONE TO DIFFERENTIATE ", Ending::no_break);
    console.print(isolate.top_name, Ending::no_break);
    console.spaces(1);
    console.print("FROM ", Ending::no_break);
    console.print(session.base.species_names[other], Ending::no_break);
    console.print("*", Ending::line_end);
    print_report_lines(session, find_decisive_missing_tests(session.base, top_species(session), other, results));
  }
}

}  // namespace taviro
