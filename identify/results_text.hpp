#pragma once
// The isolate's results as the pure engine takes them: one character per test.
#include <string>

#include "identify/session.hpp"

namespace taviro {

inline std::string results_text(const Session& session) {
  std::string results;
  for (int j = 1; j <= session.base.test_count; ++j) {
    const std::string& result = session.isolate.isolate_results[j];
    results += result.empty() ? '0' : result.front();
  }
  return results;
}

}  // namespace taviro
