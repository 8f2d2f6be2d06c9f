// The hardcopy set-up: asks whether the session is wanted on paper, checks the printer adapter
// and the printer's status, reports what is wrong and lets the user put it right, and at last
// waits for Ctrl+PrtSc, the key that switches the printer echo. The set-up never touches the
// echo itself: the same key press that ends its wait switches the echo at the next check point.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/key.hpp"
#include "console/answer_key.hpp"
#include "run/screens.hpp"

namespace taviro {
namespace {

// Program lines of the set-up; a printer failure while the echo is on names them. The set-up
// has lines of its own, whichever isolate it runs before.
namespace line {
constexpr int question = 3200;
constexpr int adapter_check = 3210;
constexpr int status_check = 3220;
constexpr int when_ready = 3230;
constexpr int ctrl_prtsc = 3240;
}  // namespace line

// Of the status register only bit 7 (not busy) and bit 5 (paper out) count.
constexpr std::uint8_t status_bits = 0xA0;
constexpr std::uint8_t printer_ready = 0x80;  // not busy, paper present

// What to tell the user for each status the printer can report when it is not ready. A switched
// off printer reads as not busy with paper out.
std::string_view fault_message(std::uint8_t status) {
  switch (status) {
    case 0x00:
      return "Printer not ready!";
    case 0x20:
      return "Printer Out of Paper!";
    default:
      return "Printer not on!";  // 0xA0
  }
}

void say_with_bell(Console& console, std::string_view message) {
  console.print(message, Ending::line_end);
  console.bell();
}

bool is_ctrl_prtsc(std::string_view key) {
  return key.size() == 2 && key[0] == '\0' && static_cast<std::uint8_t>(key[1]) == scan::ctrl_prtsc;
}

// Tells the user to press Ctrl+PrtSc, again after every other key, until it arrives.
void wait_for_ctrl_prtsc(Session& session) {
  session.console.at_line(line::ctrl_prtsc);
  for (;;) {
    session.console.end_line();
    session.console.print("*SIMULTANEOUSLY DEPRESS Ctrl + PrtSc KEYS*", Ending::line_end);
    if (is_ctrl_prtsc(session.keyboard.wait_for_key())) return;
  }
}

}  // namespace

void set_up_hardcopy(Session& session) {
  Console& console = session.console;
  console.at_line(line::question);
  console.print("*DO YOU WANT HARDCOPY FOR THIS SESSION*?", Ending::line_end);
  if (!answered_yes(session.keyboard)) return;

  // The check is repeated for as long as the user wants to put the printer right.
  for (;;) {
    console.at_line(line::adapter_check);
    // Only the low byte of the port address tells whether an adapter is there.
    if ((session.printer_port.port_address() & 0xFFu) == 0) {
      say_with_bell(console, "No printer adapter present!");
      return;
    }
    const std::uint8_t status = session.printer_port.status_register() & status_bits;
    if (status == printer_ready) break;

    console.at_line(line::status_check);
    say_with_bell(console, fault_message(status));
    console.end_line();
    console.print("Still want hardcopy for this session?", Ending::line_end);
    if (!answered_yes(session.keyboard)) return;
    console.at_line(line::when_ready);
    console.print("Hit any key when ready", Ending::line_end);
    session.keyboard.wait_for_key();
  }
  wait_for_ctrl_prtsc(session);
}

}  // namespace taviro
