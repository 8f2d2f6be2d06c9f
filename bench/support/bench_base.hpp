#pragma once
// The shipped reference data base, loaded once for the in-process benchmarks, and isolates
// drawn from it: for a species, each test "+" or "-" as its likelihood says, with a few tests
// not done, so that the listings look like the laboratory's.
#include <string>
#include <vector>

#include "database/reference_base.hpp"

namespace taviro::bench {

// The data base of data/ (loaded on a console that shows nothing).
const ReferenceBase& shipped_base();
// count isolates, the same ones on every run (a fixed seed).
std::vector<std::string> sample_isolates(const ReferenceBase& base, int count);

}  // namespace taviro::bench
