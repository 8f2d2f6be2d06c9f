#pragma once
// The two reports drawn from the best-ranked species, with no input or output: the results
// that contradict it, and for a further candidate the tests not done whose likelihoods differ
// so much that doing them would tell the two apart.
#include <string_view>
#include <vector>

#include "database/reference_base.hpp"

namespace taviro {

// One line of a report: the test, the value shown (a fraction of 0 to 1) and the final sign.
struct ReportLine {
  int test = 0;
  float value = 0.0f;
  char sign = '+';
};

// The tests whose result runs against species top: a "-" where its likelihood is above 7.5
// (sign "+"), a "+" where it is at most 2.5 (sign "-"); "0" is never a conflict. The value is
// the likelihood divided by 10. results[j - 1] is the result of test j.
std::vector<ReportLine> find_conflicts(const ReferenceBase& base, int top, std::string_view results);

// The tests not done ("0") where the likelihood of top minus that of other, rounded to the
// nearest whole number with halves to even, is above 6 (sign "-") or below -6 (sign "+").
// The value is the magnitude of the rounded difference divided by 10.
std::vector<ReportLine> find_decisive_missing_tests(const ReferenceBase& base, int top, int other,
                                                    std::string_view results);

}  // namespace taviro
