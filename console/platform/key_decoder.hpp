#pragma once
// Terminal input bytes to key events, as a pure object: fed bytes and the time they arrived, it
// queues Key events; no clock, no file descriptor. It knows
//   - the xterm/VT sequences in their CSI and SS3 forms, with the xterm modifier parameter, the
//     rxvt forms and the Linux console's F1-F5, as extended keys with PC scan codes;
//   - Esc followed in the same bytes by a letter, digit, "-" or "=" as Alt with that key (a
//     terminal sends Alt so); Esc followed by any other key, or by a letter that came with
//     later bytes (typed after Esc), as Esc and then that key;
//   - a lone Esc, told from the start of a sequence by escape_timeout of silence;
//   - characters as their code page 437 codes, from UTF-8 or from the one-byte character set of
//     the terminal (its glyph table);
//   - the control keys that stand for the PC's own keys: Ctrl+P for Ctrl+PrtSc, Ctrl+D for
//     Ctrl+Break, Ctrl+S for Ctrl+NumLock, Backspace (127 or 8) as code 8.
// Unknown sequences are swallowed whole, so they are never typed as text. A character that code
// page 437 lacks is refused: nothing is queued and the refusal is counted for the bell.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/key.hpp"
#include "console/key_queue.hpp"
#include "console/platform/glyph_table.hpp"

namespace taviro::platform {

class KeyDecoder {
 public:
  using Time = std::chrono::milliseconds;  // since any fixed moment; only differences matter

  // Long enough that a sequence split by a slow link is still one key, short enough that Esc
  // does not feel late.
  static constexpr Time escape_timeout{100};

  // A terminal in raw mode sends CR for Enter and LF for Ctrl+J; a stream of answers ends its
  // lines with LF or CR LF, and each line end is one Enter.
  enum class Mode { terminal, stream };

  explicit KeyDecoder(Mode mode, GlyphTable glyphs = {}) : mode_(mode), glyphs_(std::move(glyphs)) {}
  // The character set of the keyboard, once it is known to be a terminal's.
  void set_glyphs(GlyphTable glyphs) { glyphs_ = std::move(glyphs); }

  // Bytes that arrived at the time now. A sequence left unfinished for escape_timeout before
  // now is settled first (see settle).
  void feed(std::string_view bytes, Time now);
  // Settles what has waited escape_timeout since its last byte: a lone Esc becomes the Esc key,
  // an unfinished sequence is dropped, an unfinished UTF-8 character is refused.
  void settle(Time now);
  // The input has ended: whatever waits is settled at once.
  void finish();
  // When settle has something to do, if anything waits for more bytes.
  std::optional<Time> deadline() const;

  bool has_key() const { return !keys_.empty(); }
  // The next key without taking it, null when there is none; drop_key() takes it.
  const Key* peek_key() const { return keys_.empty() ? nullptr : &keys_.front(); }
  void drop_key() { keys_.pop_front(); }
  std::optional<Key> next_key() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool has_refusals() const { return refusals_ > 0; }
  // Characters refused since the last call (each deserves a bell).
  int take_refusals();

 private:
  enum class State { ground, escape, csi, ss3, linux_function_key, mouse, utf8 };

  void take(std::uint8_t byte);
  void take_ground(std::uint8_t byte);
  void take_escape(std::uint8_t byte);
  void take_csi(std::uint8_t byte);
  void take_ss3(std::uint8_t byte);
  void take_utf8(std::uint8_t byte);
  void take_control(std::uint8_t byte);
  void finish_csi(char final_byte);
  void finish_ss3(char final_byte);
  void finish_utf8();
  void settle_now();
  void emit(Key key) { keys_.push_back(key); }
  void refuse() { ++refusals_; }
  void reset() {
    state_ = State::ground;
    sequence_.clear();
  }

  Mode mode_;
  GlyphTable glyphs_;
  State state_ = State::ground;
  std::string sequence_;       // parameter and intermediate bytes of the sequence so far
  int bytes_to_skip_ = 0;      // the three bytes of an X10 mouse report
  char32_t code_point_ = 0;    // the UTF-8 character so far
  int continuation_left_ = 0;  // continuation bytes it still needs
  int utf8_length_ = 0;
  bool after_cr_ = false;      // stream mode: an LF right after CR belongs to the same line end
  bool escape_in_this_feed_ = false;  // the Esc now waiting came with the bytes being taken
  Time last_byte_{0};
  KeyQueue keys_;
  int refusals_ = 0;
};

}  // namespace taviro::platform
