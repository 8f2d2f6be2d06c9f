#include "console/platform/print_status.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace taviro {
namespace {

// A state reason keyword may carry a severity suffix. "-warning" and "-report" say the queue
// still prints (with one exception below); a bare keyword or "-error" stops it.
struct Reason {
  std::string_view keyword;
  std::string_view severity;  // "", "error", "warning" or "report"
};

Reason split_reason(std::string_view text) {
  for (std::string_view severity : {"error", "warning", "report"}) {
    const std::size_t n = severity.size() + 1;
    if (text.size() > n && text.substr(text.size() - n) == std::string("-").append(severity))
      return Reason{text.substr(0, text.size() - n), severity};
  }
  return Reason{text, ""};
}

bool stops_printing(const Reason& reason) {
  return reason.severity.empty() || reason.severity == "error";
}

// How the state of a queue becomes the status byte, checked from the top; the first row that
// applies decides.
//
// | queue                                                       | byte | the set-up says        |
// |-------------------------------------------------------------|------|------------------------|
// | reason media-empty or media-needed (not as a warning)       | 0x20 | Printer Out of Paper!  |
// | reason offline, shutdown or timed-out; offline-report, the  | 0xA0 | Printer not on!        |
// |   backend's word that the device does not answer            |      |                        |
// | stopped (paused included), not accepting jobs, holding new  | 0x00 | Printer not ready!     |
// |   jobs, or any other reason that stops printing             |      |                        |
// | idle or printing, and accepting jobs                        | 0x80 | (ready)                |
//
// A print service that cannot be reached, or does not answer in time, gives no queue state at
// all; what the printer reads then is in the table of cups_printer.cpp.
//
// Reasons given as warnings or reports ("toner-low-warning") do not stop the queue. The
// service's own bookkeeping reasons ("none", "cups-..." names) and the passing
// "connecting-to-device" of a network printer are ignored.
enum class Outcome { out_of_paper, switched_off, not_ready, none };

Outcome reason_outcome(const Reason& reason) {
  constexpr std::array paper = {std::string_view("media-empty"), std::string_view("media-needed")};
  constexpr std::array off = {std::string_view("offline"), std::string_view("shutdown"),
                              std::string_view("timed-out")};
  const bool is_paper = std::find(paper.begin(), paper.end(), reason.keyword) != paper.end();
  const bool is_off = std::find(off.begin(), off.end(), reason.keyword) != off.end();
  if (is_paper && reason.severity != "warning") return Outcome::out_of_paper;
  if (is_off && (stops_printing(reason) || reason.severity == "report"))
    return Outcome::switched_off;
  if (reason.keyword == "none" || reason.keyword == "connecting-to-device" ||
      reason.keyword.starts_with("cups-"))
    return Outcome::none;
  if (stops_printing(reason)) return Outcome::not_ready;
  return Outcome::none;
}

bool any_reason(const PrintQueueState& queue, Outcome outcome) {
  return std::any_of(queue.reasons.begin(), queue.reasons.end(), [&](const std::string& text) {
    return reason_outcome(split_reason(text)) == outcome;
  });
}

}  // namespace

std::uint8_t printer_status_byte(const PrintQueueState& queue) {
  if (any_reason(queue, Outcome::out_of_paper)) return print_status::out_of_paper;
  if (any_reason(queue, Outcome::switched_off)) return print_status::switched_off;
  if (queue.state == PrintQueueState::State::stopped || !queue.accepting_jobs ||
      any_reason(queue, Outcome::not_ready))
    return print_status::not_ready;
  return print_status::ready;
}

// The echo device opens on the same reading as the set-up: a printer that is not ready times
// out, one that reads as switched off reports a fault, as a PC's parallel printer did.
std::optional<PrinterFault> opening_fault(const PrintQueueState& queue) {
  switch (printer_status_byte(queue)) {
    case print_status::ready:
      return std::nullopt;
    case print_status::out_of_paper:
      return PrinterFault::out_of_paper;
    case print_status::switched_off:
      return PrinterFault::fault;
    default:
      return PrinterFault::timeout;
  }
}

PrintQueueState parse_queue_state(std::string_view state, std::string_view reasons,
                                  std::string_view accepting) {
  PrintQueueState queue;
  int value = 0;
  if (std::from_chars(state.data(), state.data() + state.size(), value).ec == std::errc{} &&
      value >= 3 && value <= 5)
    queue.state = static_cast<PrintQueueState::State>(value);
  while (!reasons.empty()) {
    const std::size_t comma = reasons.find(',');
    const std::string_view reason = reasons.substr(0, comma);
    if (!reason.empty()) queue.reasons.emplace_back(reason);
    reasons = comma == std::string_view::npos ? std::string_view{} : reasons.substr(comma + 1);
  }
  queue.accepting_jobs = accepting != "false";
  return queue;
}

}  // namespace taviro
