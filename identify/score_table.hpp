#pragma once
// The score table of one isolate: one row per species, the score and the species number.
#include "database/one_based.hpp"
#include "database/reference_base.hpp"

namespace taviro {

// One row of the score table: the score, then the species number as an exact whole number.
struct ScoreRow {
  float score = 0.0f;
  float species = 0.0f;
};

using ScoreTable = OneBased<ScoreRow, ReferenceBase::max_species>;

}  // namespace taviro
