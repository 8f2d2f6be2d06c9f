#pragma once
// The printer of today's machines: the print service's default destination. It answers both
// reads of the hardcopy set-up and receives the printer echo as one print job.
//
// The port address is 0x378, the first parallel port of a PC, while the print service names a
// default destination, and 0 (no adapter) when it names none or does not answer. The status
// byte is drawn from the destination's state (see print_status.hpp).
//
// Every request goes on a connection of its own that gives up when the server has not answered
// within print_service_timeout_seconds (print_connection.hpp): a server that takes the
// connection and then says nothing holds the program up for about that long, not more.
//
// The echo opens on its first character: the default destination is looked up and checked,
// and a fault then ends the run at the line of that print. The session's characters are kept,
// in order, as UTF-8 plain text, and go to the destination as one job, titled with the program
// name and the date and time the echo opened, when the run ends. Sending the job whole at the
// end keeps it safe from the print service's time limits on an open request or a job waiting
// for its document (fifteen minutes by default), which a laboratory session easily outlasts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer.hpp"

namespace taviro {

class CupsPrinter final : public PrinterDevice, public PrinterPort {
 public:
  CupsPrinter() = default;
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // PrinterDevice
  std::optional<PrinterFault> write(std::string_view bytes) override;
  void close() override;
  // PrinterPort
  std::uint16_t port_address() override;
  std::uint8_t status_register() override;

  static constexpr std::uint16_t first_parallel_port = 0x378;

 private:
  std::optional<PrinterFault> open();
  // Hands the kept session to the print service as one job; false when it was refused.
  bool submit();

  bool open_ = false;
  std::string destination_;  // the default destination found at opening
  std::string title_;        // "TAVIRO mm-dd-yyyy hh:mm:ss"
  std::string document_;     // the echoed session, UTF-8, CR LF line ends
};

}  // namespace taviro
