#pragma once
// The identification operations the run driver calls, in its order, once per isolate (the
// species list once per run). Each takes the session and returns nothing.
#include "identify/session.hpp"

namespace taviro {

void enter_results_per_test(Session& session);   // one prompted result per test
void enter_results_one_line(Session& session);   // all results on one line under vertical names
void score_isolate(Session& session);            // normalised scores, bell, listing heading
void rank_candidates(Session& session);          // keeps scores >= 0.01, best first
void print_diagnosis(Session& session);          // the listing, top_name, the pause
void report_conflicts(Session& session);         // results against the best species
void report_missing_tests(Session& session);     // decisive tests not done, per candidate
void show_species_list(Session& session);        // numbered list of all species
void offer_reaction_profile(Session& session);   // profiles of chosen species

}  // namespace taviro
