#include "screen_session.hpp"

namespace taviro::testing {

std::size_t glyphs(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::string row(std::string_view text) {
  std::string filled(text);
  for (std::size_t n = glyphs(text); n < 80; ++n) filled += ' ';
  return filled;
}

std::vector<std::string> rows(std::vector<std::string_view> texts, std::size_t count) {
  std::vector<std::string> out;
  for (std::string_view text : texts) out.push_back(row(text));
  while (out.size() < count) out.push_back(row(""));
  return out;
}

}  // namespace taviro::testing
