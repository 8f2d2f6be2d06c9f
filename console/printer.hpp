#pragma once
// The printer as the program sees it: the device that receives the printer echo, and the two
// reads of the hardcopy set-up (the adapter's port address and its status byte).
#include <cstdint>
#include <optional>
#include <string_view>

namespace taviro {

// Why the printer could not take what was sent; each has its failure report.
enum class PrinterFault { unavailable, timeout, out_of_paper, fault, io_error };

// The device behind the printer echo. It is opened on first use and closed at the end of the
// run, whichever way the run ends.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Sends code page 437 bytes (line ends arrive as CR LF). A fault is returned, not thrown, so
  // that the console can name the program line of the print that failed.
  virtual std::optional<PrinterFault> write(std::string_view bytes) = 0;
  // Ends the job so that it prints. Safe to call when nothing was opened, and more than once.
  virtual void close() = 0;
};

// The two platform reads of the hardcopy set-up.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The I/O base address of printer 1; its low 8 bits are 0 when there is no adapter.
  virtual std::uint16_t port_address() = 0;
  // The byte of the status register (port address + 1): bit 7 not busy, bit 5 paper out.
  virtual std::uint8_t status_register() = 0;
};

// A printer that is not there: no adapter, and an echo device that is unavailable.
class NoPrinter final : public PrinterDevice, public PrinterPort {
 public:
  std::optional<PrinterFault> write(std::string_view) override { return PrinterFault::unavailable; }
  void close() override {}
  std::uint16_t port_address() override { return 0; }
  std::uint8_t status_register() override { return 0; }
};

}  // namespace taviro
