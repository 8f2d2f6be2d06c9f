#include "support/fuzz_keys.hpp"

#include <iterator>

namespace taviro::fuzzing {
namespace {

constexpr std::uint8_t editing_scans[] = {
    scan::left, scan::right, scan::home,      scan::end,        scan::ctrl_left, scan::ctrl_right,
    scan::ctrl_end, scan::insert, scan::del, scan::up,         scan::down,      scan::ctrl_prtsc,
    scan::f1,   scan::f11,   scan::page_up,  scan::ctrl_home,  30 /* Alt+A */,  140};

}  // namespace

Key any_key(FuzzInput& in) {
  const std::uint8_t b = in.byte();
  if (b < 128) return Key::character(static_cast<std::uint8_t>(32 + b % 95));  // printable
  if (b < 176) return Key::character(static_cast<std::uint8_t>(b % 32));       // control codes
  if (b < 200) return Key::character(in.byte());                               // any code
  if (b < 236) return Key::extended(editing_scans[in.byte() % std::size(editing_scans)]);
  if (b < 250) return Key::extended(in.byte());                                // any scan code
  if (b < 253) return Key::ctrl_numlock();
  return Key::ctrl_break();
}

}  // namespace taviro::fuzzing
