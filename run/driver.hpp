#pragma once
// The run driver: the program's main line, from the title screen to the closing line with the
// date and time, with the loop over isolates in between.
#include "identify/session.hpp"

namespace taviro {

// Carries out one run on the session. Returns at the normal end; a failure or a break leaves
// it as a RunFailure.
void run_driver(Session& session);

}  // namespace taviro
