#pragma once
// The natural logarithms the scoring adds up, taken once per data base: for every species and
// test ln P (for a "+" result) and ln(10 - P) (for a "-" result), P being the stored
// likelihood on its 0 to 10 scale. Both are computed in double from the single-precision P,
// exactly as the scoring would compute them for each isolate, so scores made from this table
// are bit-identical to scores made by taking the logarithms afresh.
#include <array>

#include "database/reference_base.hpp"

namespace taviro {

class LikelihoodTable {
 public:
  explicit LikelihoodTable(const ReferenceBase& base);

  int species_count() const { return species_count_; }
  int test_count() const { return test_count_; }

  // A logarithm of one species (1-based) and test (1-based); defined is false when its
  // argument is not positive (P at most 0 for "+", P at least 10 for "-").
  struct Logarithm {
    double value = 0.0;
    bool defined = false;
  };
  const Logarithm& positive(int species, int test) const { return entry(species, test).positive; }
  const Logarithm& negative(int species, int test) const { return entry(species, test).negative; }

 private:
  struct Entry {
    Logarithm positive;  // ln P
    Logarithm negative;  // ln(10 - P)
  };
  const Entry& entry(int species, int test) const;

  int species_count_;
  int test_count_;
  std::array<std::array<Entry, ReferenceBase::max_tests>, ReferenceBase::max_species> entries_{};
};

}  // namespace taviro
