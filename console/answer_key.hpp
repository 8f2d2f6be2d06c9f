#pragma once
// answer_key: the normalisation of every one-key yes/no answer. The first character of the
// answer (a blank when it is empty) with bit 5 of its code set; yes exactly when this is "y",
// so "Y" and "y" are yes and every other key, Enter and the extended keys included, is no.
#include <string_view>

#include "console/keyboard.hpp"

namespace taviro {

constexpr char answer_key(std::string_view answer) {
  const unsigned char first = answer.empty() ? ' ' : static_cast<unsigned char>(answer.front());
  return static_cast<char>(first | 32u);
}

constexpr bool is_yes(std::string_view answer) { return answer_key(answer) == 'y'; }

// The answer to a yes/no question: one key with the one-key read (no echo), normalised.
inline char read_answer_key(Keyboard& keyboard) {
  const char key = keyboard.read_key();
  return answer_key(std::string_view(&key, 1));
}

inline bool answered_yes(Keyboard& keyboard) { return read_answer_key(keyboard) == 'y'; }

}  // namespace taviro
