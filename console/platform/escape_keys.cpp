#include "console/platform/escape_keys.hpp"

#include <array>

#include "console/key.hpp"

namespace taviro::platform {
namespace {

// One row per VtKey, in its order: the scan code plain, with Shift, with Ctrl, with Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<ScanCodes, 23> scan_codes = {{
    {scan::home, scan::home, scan::ctrl_home, 151},
    {scan::up, scan::up, 141, 152},
    {scan::page_up, scan::page_up, scan::ctrl_page_up, 153},
    {scan::left, scan::left, scan::ctrl_left, 155},
    {scan::right, scan::right, scan::ctrl_right, 157},
    {scan::end, scan::end, scan::ctrl_end, 159},
    {scan::down, scan::down, 145, 160},
    {scan::page_down, scan::page_down, scan::ctrl_page_down, 161},
    {scan::insert, scan::insert, 146, 162},
    {scan::del, scan::del, 147, 163},
    // F1 to F10: 59-68, with Shift 84-93, with Ctrl 94-103, with Alt 104-113.
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113},
    {scan::f11, 135, 137, 139},
    {scan::f12, 136, 138, 140},
    {15, 15, 15, 15},  // Shift+Tab
}};

}  // namespace

Modifiers Modifiers::from_parameter(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return Modifiers{(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

std::uint8_t scan_code(VtKey key, Modifiers modifiers) {
  const ScanCodes& codes = scan_codes[static_cast<std::size_t>(key)];
  if (modifiers.alt) return codes.alt;
  if (modifiers.ctrl) return codes.ctrl;
  if (modifiers.shift) return codes.shift;
  return codes.plain;
}

std::optional<VtKey> tilde_key(int number) {
  switch (number) {
    case 1: case 7: return VtKey::home;  // 7 and 8 are rxvt's Home and End
    case 2: return VtKey::insert;
    case 3: return VtKey::del;
    case 4: case 8: return VtKey::end;
    case 5: return VtKey::page_up;
    case 6: return VtKey::page_down;
    case 11: return VtKey::f1;
    case 12: return VtKey::f2;
    case 13: return VtKey::f3;
    case 14: return VtKey::f4;
    case 15: return VtKey::f5;
    case 17: return VtKey::f6;
    case 18: return VtKey::f7;
    case 19: return VtKey::f8;
    case 20: return VtKey::f9;
    case 21: return VtKey::f10;
    case 23: return VtKey::f11;
    case 24: return VtKey::f12;
    default: return std::nullopt;
  }
}

std::optional<VtKey> letter_key(char final_byte) {
  switch (final_byte) {
    case 'A': return VtKey::up;
    case 'B': return VtKey::down;
    case 'C': return VtKey::right;
    case 'D': return VtKey::left;
    case 'H': return VtKey::home;
    case 'F': return VtKey::end;
    case 'P': return VtKey::f1;
    case 'Q': return VtKey::f2;
    case 'R': return VtKey::f3;
    case 'S': return VtKey::f4;
    case 'Z': return VtKey::back_tab;
    default: return std::nullopt;
  }
}

std::optional<char> keypad_character(char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return static_cast<char>('0' + (final_byte - 'p'));
  switch (final_byte) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    case ' ': return ' ';
    default: return std::nullopt;
  }
}

std::optional<std::uint8_t> alt_scan_code(char ch) {
  if (ch >= 'a' && ch <= 'z') return scan::alt_letter[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return scan::alt_letter[ch - 'A'];
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(120 + (ch - '1'));  // Alt+1 120
  if (ch == '0') return 129;
  if (ch == '-') return 130;
  if (ch == '=') return 131;
  return std::nullopt;
}

}  // namespace taviro::platform
