#include "identify/scoring.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "console/run_failure.hpp"

namespace taviro {
namespace {

constexpr float window_top = 80.0f;
constexpr float window_bottom = -80.0f;
constexpr double window_step = 4.0;

[[noreturn]] void illegal_logarithm(int line) {
  throw RunFailure::failure(std::string(failure_text::illegal_function_call), line);
}

// The sum of the logarithms for one species, rounded to single at every step.
float sum_of_logarithms(const LikelihoodTable& likelihoods, int species, std::string_view results) {
  float score = 0.0f;
  for (int j = 1; j <= likelihoods.test_count(); ++j) {
    const char result = results[static_cast<std::size_t>(j - 1)];
    if (result == '-') {
      const auto& ln = likelihoods.negative(species, j);
      if (!ln.defined) illegal_logarithm(negative_logarithm_line);
      score = static_cast<float>(ln.value + static_cast<double>(score));
    } else if (result == '+') {
      const auto& ln = likelihoods.positive(species, j);
      if (!ln.defined) illegal_logarithm(positive_logarithm_line);
      score = static_cast<float>(ln.value + static_cast<double>(score));
    }
  }
  return score;
}

// Moves every score by the same amount, each rounded to single.
void shift_all(ScoreTable& table, int count, double amount) {
  for (int i = 1; i <= count; ++i) table[i].score = static_cast<float>(static_cast<double>(table[i].score) + amount);
}

// The direction the examination asks for: -1 down (a score above 80), +1 up (below -80), 0
// when every score lies in the window. row: the row that asked.
int direction_asked(const ScoreTable& table, int count, int& row) {
  for (int i = 1; i <= count; ++i) {
    if (table[i].score > window_top) return row = i, -1;
    if (table[i].score < window_bottom) return row = i, +1;
  }
  return 0;
}

// Moves all scores in steps of 4 until the highest lies in the window. Rounding keeps the
// order of the scores, so the highest row stays the highest.
void bring_highest_into_window(ScoreTable& table, int count) {
  int highest = 1;
  for (int i = 2; i <= count; ++i) {
    if (table[i].score > table[highest].score) highest = i;
  }
  for (;;) {
    const float before = table[highest].score;
    if (before > window_top) {
      shift_all(table, count, -window_step);
    } else if (before < window_bottom) {
      shift_all(table, count, window_step);
    } else {
      return;
    }
    if (table[highest].score == before) return;  // too large for a step of 4 to move it
  }
}

}  // namespace

void shift_into_window(ScoreTable& table, int count) {
  int earlier = 0;
  for (;;) {
    int row = 0;
    const int direction = direction_asked(table, count, row);
    if (direction == 0) return;
    if (earlier != 0 && direction != earlier) {
      // Going back would return to a state already passed: the shifting cannot settle.
      bring_highest_into_window(table, count);
      return;
    }
    earlier = direction;
    const float before = table[row].score;
    shift_all(table, count, direction * window_step);
    if (table[row].score == before) {
      // A score beyond any step of 4 (infinite, or too large for 4 to change it) never moves.
      bring_highest_into_window(table, count);
      return;
    }
  }
}

void score_results(const LikelihoodTable& likelihoods, std::string_view results, ScoreTable& table) {
  const int count = likelihoods.species_count();
  if (results.size() < static_cast<std::size_t>(likelihoods.test_count())) {
    throw std::invalid_argument("fewer results than tests");
  }
  for (int i = 1; i <= count; ++i) {
    table[i].score = 0.0f;
    table[i].species = static_cast<float>(i);
    table[i].score = sum_of_logarithms(likelihoods, i, results);
  }

  shift_into_window(table, count);

  float sum = 0.0f;
  for (int i = 1; i <= count; ++i) {
    table[i].score = static_cast<float>(std::exp(static_cast<double>(table[i].score)));
    sum = static_cast<float>(static_cast<double>(table[i].score) + static_cast<double>(sum));
  }
  for (int i = 1; i <= count; ++i) {
    table[i].score = static_cast<float>(static_cast<double>(table[i].score) / static_cast<double>(sum));
  }
}

}  // namespace taviro
