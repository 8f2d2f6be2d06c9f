#include "support/fake_printer.hpp"

namespace taviro::testing {

std::optional<PrinterFault> FakePrinter::write(std::string_view bytes) {
  if (fault_) return fault_;
  printed_ += bytes;
  return std::nullopt;
}

std::uint8_t FakePrinter::status_register() {
  const std::size_t index = status_reads_ < statuses_.size() ? status_reads_ : statuses_.size() - 1;
  ++status_reads_;
  return statuses_.empty() ? 0 : statuses_[index];
}

}  // namespace taviro::testing
