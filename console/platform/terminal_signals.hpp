#pragma once
// The signals of a full-screen run. Handlers only record, except where the process ends:
//   - SIGTERM, SIGHUP, SIGINT, SIGQUIT: the terminal is restored at once (its saved modes and the
//     bytes that give the display back), then the signal takes its previous course; not when
//     another process group holds the terminal (stopped, and the shell has it back);
//   - SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL: the same emergency restore before the crash;
//   - SIGTSTP, SIGCONT, SIGWINCH: a flag and a byte into a pipe that wakes the key wait; the
//     terminal applies them in its own flow (stop, raw mode back with a redraw, redraw).
// A signal the process was started with ignored stays ignored. Only one watch exists at a time.
#include <string_view>
#include <termios.h>

namespace taviro::platform {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();  // the previous handlers come back
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable when a recorded signal waits to be applied.
  int wake_fd() const;

  // What the handlers give back when the process ends by a signal: the terminal modes (when
  // modes is not null) and the bytes written to out_fd first.
  void set_restore_modes(int tty_fd, const termios* modes);
  void set_restore_bytes(int out_fd, std::string_view bytes);

  // Empties the wake pipe once it woke a wait, before the flags are looked at, so that a signal
  // recorded meanwhile wakes the next wait again.
  void acknowledge();
  // The recorded signals, each taken once.
  bool take_stop();
  bool take_continue();
  bool take_resize();

  // Stops the process as SIGTSTP would by default, with the handler out of the way; returns
  // when the process is continued.
  void stop_process();
  // False when the process was started with SIGTSTP ignored: whoever started it does not want
  // it stopped (and may have no job control to continue it).
  bool may_stop() const;
};

}  // namespace taviro::platform
