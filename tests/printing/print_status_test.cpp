// How the state of a print queue becomes the status byte of the hardcopy set-up, and the fault
// the echo meets when it opens on that queue.
#include "console/platform/print_status.hpp"

#include <gtest/gtest.h>

namespace taviro {
namespace {

using State = PrintQueueState::State;

struct Case {
  const char* what;
  const char* state;
  const char* reasons;
  const char* accepting;
  std::uint8_t byte;
  std::optional<PrinterFault> fault;
};

const Case cases[] = {
    {"idle", "3", "none", "true", 0x80, std::nullopt},
    {"printing", "4", "none", "true", 0x80, std::nullopt},
    {"values missing", "", "", "", 0x80, std::nullopt},
    {"warnings only", "3", "toner-low-warning,media-low-report", "true", 0x80, std::nullopt},
    {"paper warning", "4", "media-empty-warning", "true", 0x80, std::nullopt},
    {"bookkeeping reasons", "4", "cups-waiting-for-job-completed,connecting-to-device", "true",
     0x80, std::nullopt},
    {"media empty", "5", "media-empty-error", "true", 0x20, PrinterFault::out_of_paper},
    {"media needed", "3", "media-needed", "true", 0x20, PrinterFault::out_of_paper},
    {"paper out beats offline", "5", "offline-report,media-empty", "true", 0x20,
     PrinterFault::out_of_paper},
    {"stopped offline", "5", "offline", "true", 0xA0, PrinterFault::fault},
    {"shutdown", "5", "shutdown", "true", 0xA0, PrinterFault::fault},
    {"device not answering", "3", "offline-report", "true", 0xA0, PrinterFault::fault},
    {"timed out", "4", "timed-out", "true", 0xA0, PrinterFault::fault},
    {"disabled", "5", "paused", "true", 0x00, PrinterFault::timeout},
    {"stopped without reason", "5", "none", "true", 0x00, PrinterFault::timeout},
    {"holding new jobs", "3", "hold-new-jobs", "true", 0x00, PrinterFault::timeout},
    {"rejecting jobs", "3", "none", "false", 0x00, PrinterFault::timeout},
    {"door open", "3", "door-open-error", "true", 0x00, PrinterFault::timeout},
};

TEST(PrintStatus, EveryQueueStateGivesItsStatusByteAndOpeningFault) {
  for (const Case& c : cases) {
    const PrintQueueState queue = parse_queue_state(c.state, c.reasons, c.accepting);
    EXPECT_EQ(printer_status_byte(queue), c.byte) << c.what;
    EXPECT_EQ(opening_fault(queue), c.fault) << c.what;
  }
}

TEST(PrintStatus, ParsesTheServiceValues) {
  const PrintQueueState queue = parse_queue_state("5", "paused,media-empty-error", "false");
  EXPECT_EQ(queue.state, State::stopped);
  EXPECT_EQ(queue.reasons, (std::vector<std::string>{"paused", "media-empty-error"}));
  EXPECT_FALSE(queue.accepting_jobs);
  EXPECT_EQ(parse_queue_state("7", "", "true").state, State::idle);  // out of range: as idle
}

}  // namespace
}  // namespace taviro
