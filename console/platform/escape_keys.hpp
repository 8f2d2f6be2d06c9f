#pragma once
// The PC scan codes of the keys that terminals send as escape sequences, by modifier, and the
// xterm/VT names of those keys. The key decoder looks sequences up here; the tables are the one
// place where a sequence is tied to a scan code.
#include <cstdint>
#include <optional>

namespace taviro::platform {

// The keys that arrive as CSI or SS3 sequences.
enum class VtKey : std::uint8_t {
  home, up, page_up, left, right, end, down, page_down, insert, del,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, back_tab,
};

// The modifiers of an xterm sequence: its modifier parameter minus 1, as bits.
struct Modifiers {
  bool shift = false;
  bool alt = false;  // Alt, or Meta, which terminals report as a modifier of its own
  bool ctrl = false;

  // From the xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ...); 1 or less is none.
  static Modifiers from_parameter(int parameter);
};

// The scan code of a key with its modifiers, as a PC keyboard reports it: Alt wins over Ctrl,
// Ctrl over Shift (Ctrl+Shift+Left is Ctrl+Left); Shift leaves the navigation keys unchanged.
std::uint8_t scan_code(VtKey key, Modifiers modifiers);

// The key of "CSI n ~" (also the rxvt forms "CSI n ^", "CSI n $", "CSI n @").
std::optional<VtKey> tilde_key(int number);
// The key of "CSI [1;m] X" and "SS3 X" for a final letter X (cursor keys, Home, End, F1-F4).
std::optional<VtKey> letter_key(char final_byte);

// The character of a numeric keypad key in application mode, "SS3 X": digits, "+", "-", "*",
// "/", ".", ",", "=" and blank, as the keypad types them in numeric mode (Enter is "SS3 M").
std::optional<char> keypad_character(char final_byte);

// Alt with a key that is not a sequence: letters, digits, "-" and "=" have PC scan codes.
std::optional<std::uint8_t> alt_scan_code(char ch);

}  // namespace taviro::platform
