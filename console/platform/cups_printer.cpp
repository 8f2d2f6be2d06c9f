#include "console/platform/cups_printer.hpp"

#include <cups/cups.h>

#include <ctime>
#include <memory>

#include "console/cp437.hpp"
#include "console/platform/print_status.hpp"

namespace taviro {
namespace {

struct DestinationDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationDeleter>;

// The default destination as the print service chooses it: the user's lpoptions first, then
// the server's default. Empty when there is none or no print service answers.
Destination default_destination() {
  return Destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
}

std::string_view option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? std::string_view(value) : std::string_view();
}

PrintQueueState queue_state(const cups_dest_t& dest) {
  return parse_queue_state(option(dest, "printer-state"), option(dest, "printer-state-reasons"),
                           option(dest, "printer-is-accepting-jobs"));
}

// The job's title: the program's name and the moment the echo opened, in the program's own
// date and time forms.
std::string job_title() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "TAVIRO %m-%d-%Y %H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace

CupsPrinter::~CupsPrinter() { close(); }

std::uint16_t CupsPrinter::port_address() {
  return default_destination() ? first_parallel_port : 0;
}

// A destination that has gone since the port address was read cannot be reached: it reads as
// a printer that is switched off.
std::uint8_t CupsPrinter::status_register() {
  const Destination dest = default_destination();
  return dest ? printer_status_byte(queue_state(*dest)) : print_status::switched_off;
}

std::optional<PrinterFault> CupsPrinter::open() {
  const Destination dest = default_destination();
  if (!dest) return PrinterFault::unavailable;
  if (auto fault = opening_fault(queue_state(*dest))) return fault;
  destination_ = dest->name;
  title_ = job_title();
  document_.clear();
  open_ = true;
  return std::nullopt;
}

std::optional<PrinterFault> CupsPrinter::write(std::string_view bytes) {
  if (!open_) {
    if (auto fault = open()) return fault;
  }
  // Line ends stay CR LF; every other code becomes its code page 437 glyph.
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      document_ += c;
    } else {
      append_utf8(document_, static_cast<std::uint8_t>(c));
    }
  }
  return std::nullopt;
}

bool CupsPrinter::submit() {
  const int job =
      cupsCreateJob(CUPS_HTTP_DEFAULT, destination_.c_str(), title_.c_str(), 0, nullptr);
  if (job == 0) return false;
  bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, destination_.c_str(), job, title_.c_str(),
                                CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE;
  sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, document_.data(), document_.size()) ==
                     HTTP_STATUS_CONTINUE;
  // Finishing is needed even after a failed write, to end the request on the connection.
  const bool finished =
      cupsFinishDocument(CUPS_HTTP_DEFAULT, destination_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (sent && finished) return true;
  cupsCancelJob2(CUPS_HTTP_DEFAULT, destination_.c_str(), job, 0);
  return false;
}

// The run is over, whichever way it ended; nothing is left to report a refusal to, so the
// job is simply not printed then.
void CupsPrinter::close() {
  if (!open_) return;
  open_ = false;
  if (!document_.empty()) submit();
  document_.clear();
}

}  // namespace taviro
