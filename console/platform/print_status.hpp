#pragma once
// The state of a print queue as the print service reports it, and the status byte of a PC
// parallel printer that the hardcopy set-up reads from it: bit 7 not busy, bit 5 paper out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer.hpp"

namespace taviro {

struct PrintQueueState {
  enum class State { idle = 3, processing = 4, stopped = 5 };  // the IPP printer-state values
  State state = State::idle;
  std::vector<std::string> reasons;  // printer-state-reasons keywords, "none" when nothing
  bool accepting_jobs = true;        // printer-is-accepting-jobs
};

// The status bytes the set-up tells apart.
namespace print_status {
inline constexpr std::uint8_t ready = 0x80;         // not busy, paper present
inline constexpr std::uint8_t not_ready = 0x00;     // busy
inline constexpr std::uint8_t out_of_paper = 0x20;  // busy and paper out
inline constexpr std::uint8_t switched_off = 0xA0;  // not busy and paper out
}  // namespace print_status

// The status byte for a queue's state.
std::uint8_t printer_status_byte(const PrintQueueState& queue);

// Why the echo job cannot be opened on a queue in this state; nothing when it can.
std::optional<PrinterFault> opening_fault(const PrintQueueState& queue);

// Reads the printer-state, printer-state-reasons and printer-is-accepting-jobs values the
// print service gives for a destination; an absent value counts as ready.
PrintQueueState parse_queue_state(std::string_view state, std::string_view reasons,
                                  std::string_view accepting);

}  // namespace taviro
