#include "console/platform/transcript.hpp"

#include "console/cp437.hpp"
#include "console/printable_run.hpp"

namespace taviro::platform {

void Transcript::put_glyph(std::uint8_t ch) {
  if (glyphs_) pending_ += glyphs_->glyph(ch);
  else append_utf8(pending_, ch);
  line_has_text_ = true;
}

void Transcript::put_text(std::string_view text) {
  if (text.empty()) return;
  line_has_text_ = true;
  for (;;) {
    // The printable ASCII goes in as one piece, each other character as its glyph.
    const std::size_t run = printable_run(text);
    pending_.append(text.data(), run);
    if (run == text.size()) return;
    put_glyph(static_cast<std::uint8_t>(text[run]));
    text.remove_prefix(run + 1);
  }
}

void Transcript::line_end() {
  pending_ += '\n';
  line_has_text_ = false;
}

void Transcript::line_break() {
  if (line_has_text_) line_end();
}

void Transcript::report(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    if (ch == '\r') {
      // CR LF is one line end; a CR alone returns to the start of a line that already ended.
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
    } else if (ch == '\n') {
      line_end();
    } else {
      put(ch);
    }
  }
}

void Transcript::finish() { line_break(); }

std::string Transcript::take() {
  std::string out;
  out.swap(pending_);
  pending_.reserve(out.capacity());  // the next block grows without copies
  return out;
}

}  // namespace taviro::platform
