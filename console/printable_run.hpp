#pragma once
// The printable ASCII (0x20 to 0x7E) at the start of a text, copied out: nearly all the program
// prints is such text, which goes to a record as the bytes themselves. Eight characters are
// looked at and copied at a time, a short text in two overlapping words: the record of a
// session is megabytes of short texts.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace taviro {

constexpr bool is_printable_ascii(std::uint8_t ch) { return ch >= 0x20 && ch < 0x7F; }

namespace printable_detail {

// Whether a word of bytes holds one outside 0x20 to 0x7E. A byte below 0x20 borrows into its
// high bit; one above 0x7E carries into it, or has it set already. A borrow or carry across
// bytes starts only at a byte that is itself outside the range, so the answer is exact.
template <typename Word>
constexpr bool holds_unprintable(Word word) {
  constexpr Word ones = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word highs = ones * 0x80;
  const Word below = static_cast<Word>((word - ones * 0x20) & ~word);
  const Word above = static_cast<Word>((word + ones) | word);
  return ((below | above) & highs) != 0;
}

template <typename Word>
Word copy_word(const char* from, char* to) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
  return word;
}

inline std::size_t copy_bytewise(std::string_view text, std::size_t from, char* out) {
  while (from < text.size() && is_printable_ascii(static_cast<std::uint8_t>(text[from]))) {
    out[from] = text[from];
    ++from;
  }
  return from;
}

}  // namespace printable_detail

// Copies the printable ASCII at the start of text to out and returns how many characters that
// is. out has room for the whole text; past the run it may have received more of the text,
// for the caller to write over.
inline std::size_t copy_printable_run(std::string_view text, char* out) {
  using namespace printable_detail;
  const std::size_t size = text.size();
  const char* in = text.data();
  if (size >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
      if (holds_unprintable(copy_word<std::uint64_t>(in + i, out + i))) return copy_bytewise(text, i, out);
    if (i == size) return size;
    // The last word overlaps the ones before it, which were all printable.
    const auto last = copy_word<std::uint64_t>(in + size - 8, out + size - 8);
    return holds_unprintable(last) ? copy_bytewise(text, size - 8, out) : size;
  }
  if (size >= 4) {
    // Two words of four, overlapping for fewer than eight characters.
    if (holds_unprintable(copy_word<std::uint32_t>(in, out))) return copy_bytewise(text, 0, out);
    const auto last = copy_word<std::uint32_t>(in + size - 4, out + size - 4);
    return holds_unprintable(last) ? copy_bytewise(text, size - 4, out) : size;
  }
  return copy_bytewise(text, 0, out);
}

}  // namespace taviro
