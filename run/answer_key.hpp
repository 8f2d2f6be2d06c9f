#pragma once
// answer_key: the normalisation of every one-key yes/no answer. The first character of the
// answer (a blank when it is empty) with bit 5 of its code set; yes exactly when this is "y".
#include <string_view>

namespace taviro {

constexpr char answer_key(std::string_view answer) {
  const unsigned char first = answer.empty() ? ' ' : static_cast<unsigned char>(answer.front());
  return static_cast<char>(first | 32u);
}

constexpr bool is_yes(std::string_view answer) { return answer_key(answer) == 'y'; }

}  // namespace taviro
