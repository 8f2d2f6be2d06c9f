#pragma once
// One key press as the keyboard delivers it, in the PC's terms: an ordinary character, an
// extended key (code 0 and a scan code), or one of the two combinations that the keyboard
// watcher takes out of the key stream (Ctrl+Break, Ctrl+NumLock).
#include <cstdint>

namespace taviro {

struct alignas(4) Key {
  enum class Kind : std::uint8_t { character, extended, ctrl_break, ctrl_numlock };

  Kind kind = Kind::character;
  std::uint8_t code = 0;  // the code page 437 character, for Kind::character
  std::uint8_t scan = 0;  // the PC scan code, for Kind::extended

  static constexpr Key character(std::uint8_t c) { return Key{Kind::character, c, 0}; }
  static constexpr Key extended(std::uint8_t scan_code) { return Key{Kind::extended, 0, scan_code}; }
  static constexpr Key ctrl_break() { return Key{Kind::ctrl_break, 0, 0}; }
  static constexpr Key ctrl_numlock() { return Key{Kind::ctrl_numlock, 0, 0}; }

  constexpr bool is_character() const { return kind == Kind::character; }
  constexpr bool is_extended() const { return kind == Kind::extended; }
  constexpr bool operator==(const Key&) const = default;
};

// PC scan codes of the extended keys the program and the terminal decoder know.
namespace scan {
inline constexpr std::uint8_t f1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t ctrl_prtsc = 114;
inline constexpr std::uint8_t ctrl_left = 115;
inline constexpr std::uint8_t ctrl_right = 116;
inline constexpr std::uint8_t ctrl_end = 117;
inline constexpr std::uint8_t ctrl_page_down = 118;
inline constexpr std::uint8_t ctrl_home = 119;
inline constexpr std::uint8_t ctrl_page_up = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
// Alt with a letter: the scan code of the letter's key (Alt+Q 16 ... Alt+M 50).
inline constexpr std::uint8_t alt_letter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
}  // namespace scan

// Ordinary control codes with a meaning of their own.
namespace code {
inline constexpr std::uint8_t ctrl_c = 3;
inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;
}  // namespace code

}  // namespace taviro
