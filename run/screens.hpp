#pragma once
// The run-control screens the driver calls: the title and notice screen, the instruction
// screens and the hardcopy set-up.
#include "identify/session.hpp"

namespace taviro {

void show_title_screen(Session& session);
void show_instructions(Session& session);
void set_up_hardcopy(Session& session);

}  // namespace taviro
