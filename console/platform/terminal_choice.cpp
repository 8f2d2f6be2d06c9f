#include "console/platform/terminal_choice.hpp"

#include <unistd.h>

#include "console/platform/fd_io.hpp"
#include "console/platform/posix_terminal.hpp"
#include "console/platform/stream_terminal.hpp"
#include "console/screen.hpp"

namespace taviro::platform {

TerminalChoice choose_terminal() {
  const bool keyboard = is_terminal(STDIN_FILENO);
  const bool display = is_terminal(STDOUT_FILENO);
  if (display) {
    // With exactly 24 rows the 25th row of the screen shares the last one; fewer do not work.
    const auto size = terminal_size(STDOUT_FILENO);
    if (size && (size->columns < Screen::columns || size->rows < Screen::viewport_rows)) {
      return TerminalChoice{nullptr, "taviro: the terminal must have at least 80 columns and 24 rows; it has " +
                                         std::to_string(size->columns) + " columns and " +
                                         std::to_string(size->rows) + " rows"};
    }
  }
  if (keyboard && display) return TerminalChoice{std::make_unique<PosixTerminal>(STDIN_FILENO, STDOUT_FILENO), {}};
  return TerminalChoice{std::make_unique<StreamTerminal>(STDIN_FILENO, STDOUT_FILENO), {}};
}

}  // namespace taviro::platform
