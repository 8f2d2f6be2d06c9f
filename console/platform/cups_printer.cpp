#include "console/platform/cups_printer.hpp"

#include <cups/cups.h>

#include <ctime>
#include <memory>

#include "console/cp437.hpp"
#include "console/platform/print_connection.hpp"
#include "console/platform/print_status.hpp"

namespace taviro {
namespace {

struct DestinationDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationDeleter>;

// The default destination as the print service chooses it: the user's lpoptions first, then
// the server's default. Empty when there is none, no print service can be reached, or it did
// not answer in time (the connection tells these apart). The destinations are read whole: the
// look-up of one destination by name falls back, when the server does not answer, to a search
// on a connection of the client library's own that waits a minute.
Destination default_destination(const PrintConnection& connection) {
  if (!connection.reached()) return nullptr;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(connection.http(), &dests);
  cups_dest_t* found = cupsGetDest(nullptr, nullptr, count, dests);
  Destination dest;
  if (found && !connection.gave_up()) {
    cups_dest_t* copy = nullptr;
    cupsCopyDest(found, 0, &copy);
    dest.reset(copy);
  }
  cupsFreeDests(count, dests);
  return dest;
}

// A job on the named queue, created by a request of its own: the client library's job
// creation looks the destination up again first, with the same fallback as above. The job's
// number, 0 when it was not created.
int create_job(http_t* http, const std::string& destination, const std::string& title) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", destination.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ipp_t* response = cupsDoRequest(http, request, ("/printers/" + destination).c_str());
  int job = 0;
  if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
      job = ippGetInteger(id, 0);
  }
  ippDelete(response);
  return job;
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

// Every read below makes a connection of its own, so that a server that stops answering holds
// the program up for one request's timeout at most.
//
// | the print service                       | port  | status byte | the echo opens with |
// |-----------------------------------------|-------|-------------|---------------------|
// | cannot be reached                       | 0     | 0xA0        | Device unavailable  |
// | reached, does not answer in time        | 0     | 0xA0        | Device timeout      |
// | answers, no default destination         | 0     | 0xA0        | Device unavailable  |
// | answers with the default destination    | 0x378 | its state (print_status.cpp)      |
std::uint16_t CupsPrinter::port_address() {
  const PrintConnection connection;
  return default_destination(connection) ? first_parallel_port : 0;
}

// A destination that has gone since the port address was read, or a service that no longer
// answers, cannot be reached: it reads as a printer that is switched off.
std::uint8_t CupsPrinter::status_register() {
  const PrintConnection connection;
  const Destination dest = default_destination(connection);
  return dest ? printer_status_byte(queue_state(*dest)) : print_status::switched_off;
}

std::optional<PrinterFault> CupsPrinter::open() {
  const PrintConnection connection;
  const Destination dest = default_destination(connection);
  if (!dest) return connection.gave_up() ? PrinterFault::timeout : PrinterFault::unavailable;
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
  const PrintConnection connection;
  if (!connection.reached()) return false;
  http_t* const http = connection.http();
  const int job = create_job(http, destination_, title_);
  if (job == 0) return false;
  bool sent = !connection.gave_up() &&
              cupsStartDocument(http, destination_.c_str(), job, title_.c_str(), CUPS_FORMAT_TEXT,
                                1) == HTTP_STATUS_CONTINUE;
  sent = sent && cupsWriteRequestData(http, document_.data(), document_.size()) ==
                     HTTP_STATUS_CONTINUE;
  // Finishing is needed even after a failed write, to end the request on the connection; a
  // server that has stopped answering is not asked anything more.
  if (connection.gave_up()) return false;
  const bool finished =
      cupsFinishDocument(http, destination_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (sent && finished) return true;
  if (!connection.gave_up()) cupsCancelJob2(http, destination_.c_str(), job, 0);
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
