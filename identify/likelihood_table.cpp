#include "identify/likelihood_table.hpp"

#include <cmath>
#include <stdexcept>

namespace taviro {
namespace {

LikelihoodTable::Logarithm logarithm_of(double argument) {
  if (!(argument > 0.0)) return {};
  return {std::log(argument), true};
}

}  // namespace

LikelihoodTable::LikelihoodTable(const ReferenceBase& base)
    : species_count_(base.species_count), test_count_(base.test_count) {
  if (species_count_ < 0 || species_count_ > ReferenceBase::max_species || test_count_ < 0 ||
      test_count_ > ReferenceBase::max_tests) {
    throw std::out_of_range("data base counts beyond the table capacities");
  }
  for (int i = 1; i <= species_count_; ++i) {
    for (int j = 1; j <= test_count_; ++j) {
      const double p = static_cast<double>(base.reaction_table[i][j]);
      Entry& e = entries_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      e.positive = logarithm_of(p);
      e.negative = logarithm_of(10.0 - p);  // 10 minus P formed in double
    }
  }
}

const LikelihoodTable::Entry& LikelihoodTable::entry(int species, int test) const {
  if (species < 1 || species > species_count_ || test < 1 || test > test_count_) {
    throw std::out_of_range("likelihood index");
  }
  return entries_[static_cast<std::size_t>(species - 1)][static_cast<std::size_t>(test - 1)];
}

}  // namespace taviro
