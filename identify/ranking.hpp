#pragma once
// Ranking of the normalised scores, with no input or output: the rows scoring at least the
// single-precision 0.01 are kept at the front in species order, then sorted best first by the
// program's exchange sort, whose order of equal scores is part of the listing.
#include <cstdint>

#include "identify/score_table.hpp"

namespace taviro {

inline constexpr float candidate_threshold = 0.01f;

// Rearranges rows 1 to count of table and returns the number of candidate rows; rows after
// them keep whatever they held.
std::int16_t rank_scores(ScoreTable& table, int count);

// The species number a row holds (an exact whole number in the table).
inline int species_of(const ScoreRow& row) { return static_cast<int>(row.species); }

}  // namespace taviro
