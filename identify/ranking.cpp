#include "identify/ranking.hpp"

#include <utility>

namespace taviro {

std::int16_t rank_scores(ScoreTable& table, int count) {
  std::int16_t candidates = 0;
  for (int i = 1; i <= count; ++i) {
    if (table[i].score >= candidate_threshold) table[++candidates] = table[i];
  }
  // Every pair once, in order; an exchange only for a strictly higher later score. An exchange
  // with a higher score can carry a row past its equals (0.2 a, 0.2 b, 0.6 c gives c, b, a).
  for (int p = 1; p < candidates; ++p) {
    for (int q = p + 1; q <= candidates; ++q) {
      if (table[p].score < table[q].score) std::swap(table[p], table[q]);
    }
  }
  return candidates;
}

}  // namespace taviro
