#pragma once
// Key events drawn from a fuzzer's bytes: every ordinary code, the extended keys the editor and
// the decoder know (and some they do not), and the two combinations the watcher takes.
#include "console/key.hpp"
#include "support/fuzz_input.hpp"

namespace taviro::fuzzing {

// Any key; the editing keys come often enough that long entries get edited, not just typed.
Key any_key(FuzzInput& in);

}  // namespace taviro::fuzzing
