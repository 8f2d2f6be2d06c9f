#pragma once
// The answers of a scripted session, for the stream mode (one answer a line) and for the
// virtual terminal (keys): the title key, no hardcopy, no instructions, the species list (with
// its three pauses) when asked, no missing-test evaluation, results asked test by test; per
// isolate a strain number, 22 results drawn from a species of the shipped data base, the key
// after the diagnosis, a reaction profile (species 7) when asked, another isolate until the last.
#include <string>
#include <vector>

#include "support/virtual_terminal.hpp"

namespace taviro::bench {

struct Answer {
  enum Kind { key, line } kind;
  std::string text;  // a key: its first character, Enter when empty; a line: typed, then Enter
};

struct SessionShape {
  int isolates = 1;
  bool species_list = false;
  bool profiles = false;
};

std::vector<Answer> session_answers(const SessionShape& shape);
// The stream mode's input: one answer a line.
std::string answer_lines(const std::vector<Answer>& answers);
// The same answers as keys of the virtual terminal.
void press_answers(testing::VirtualTerminal& terminal, const std::vector<Answer>& answers);

}  // namespace taviro::bench
