#pragma once
// A console and keyboard on the virtual terminal, with a fixed clock and a test printer, and
// small helpers to write key sequences.
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/key.hpp"
#include "console/keyboard.hpp"
#include "support/fake_printer.hpp"
#include "support/console_rig.hpp"
#include "support/virtual_terminal.hpp"

namespace taviro::testing {

using Keys = std::vector<Key>;

// Each character one ordinary key; '\n' is Enter.
inline Keys typed(std::string_view text) {
  Keys keys;
  for (char c : text) keys.push_back(Key::character(c == '\n' ? code::enter : static_cast<std::uint8_t>(c)));
  return keys;
}
inline Keys ctrl(char letter) { return {Key::character(static_cast<std::uint8_t>(letter & 0x1F))}; }
inline Keys extended(std::uint8_t scan_code) { return {Key::extended(scan_code)}; }
inline Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Keys times(int count, const Keys& keys) {
  Keys all;
  for (int i = 0; i < count; ++i) all = all + keys;
  return all;
}

struct KeyboardBench : ConsoleRig {
  void script(const Keys& keys) {
    for (const Key& key : keys) terminal.press(key);
  }
};

}  // namespace taviro::testing
