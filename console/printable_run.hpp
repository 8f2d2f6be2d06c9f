#pragma once
// How many of a text's first characters are printable ASCII (0x20 to 0x7E): nearly all the
// program prints is, and such a run goes to a record or a terminal as the bytes themselves.
// Eight characters are looked at a time, and a short text in two overlapping words: the record
// of a session is megabytes of short texts.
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
bool holds_unprintable_at(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return holds_unprintable(word);
}

inline std::size_t printable_run_bytewise(std::string_view text, std::size_t from) {
  while (from < text.size() && is_printable_ascii(static_cast<std::uint8_t>(text[from]))) ++from;
  return from;
}

}  // namespace printable_detail

inline std::size_t printable_run(std::string_view text) {
  using namespace printable_detail;
  const std::size_t size = text.size();
  const char* bytes = text.data();
  if (size >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
      if (holds_unprintable_at<std::uint64_t>(bytes + i)) return printable_run_bytewise(text, i);
    // The last word overlaps the ones before it, which were all printable.
    if (i < size && holds_unprintable_at<std::uint64_t>(bytes + size - 8))
      return printable_run_bytewise(text, size - 8);
    return size;
  }
  if (size >= 4) {
    // Two words of four, overlapping for fewer than eight characters.
    if (holds_unprintable_at<std::uint32_t>(bytes)) return printable_run_bytewise(text, 0);
    if (holds_unprintable_at<std::uint32_t>(bytes + size - 4)) return printable_run_bytewise(text, size - 4);
    return size;
  }
  return printable_run_bytewise(text, 0);
}

}  // namespace taviro
