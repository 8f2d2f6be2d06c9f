#include "console/platform/terminal_signals.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace taviro::platform {
namespace {

// Everything a handler touches lives here, written by the main flow before it can be needed
// and read by the handlers with async-signal-safe calls only.
constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                  SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int recorded_signals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::size_t restore_capacity = 128;

struct RestoreBytes {
  char bytes[restore_capacity];
  std::size_t length;
};

struct SignalState {
  struct sigaction previous[NSIG];
  bool installed[NSIG];
  int wake_pipe[2] = {-1, -1};
  termios modes{};
  volatile sig_atomic_t tty_fd = -1;  // -1: no modes to give back
  volatile sig_atomic_t out_fd = -1;
  RestoreBytes restore[2]{};          // written alternately, so a handler never reads a half
  volatile sig_atomic_t current = 0;
  volatile sig_atomic_t stop = 0, resumed = 0, resized = 0;
};
SignalState state;

// Whether another process group holds the terminal on fd: this process was stopped and the
// shell took the terminal back, or it was continued in the background. The terminal was given
// back before the stop, and touching it now would write into the shell's screen, flush its
// typed input and stop this process again (SIGTTOU) instead of letting it end. A terminal that
// cannot tell (hung up, not the controlling one) counts as ours.
bool held_by_another_group(int fd) {
  const pid_t holder = ::tcgetpgrp(fd);
  return holder > 0 && holder != ::getpgrp();
}

void restore_terminal() {
  const int out = state.out_fd;
  const int tty = state.tty_fd;
  if (held_by_another_group(tty >= 0 ? tty : out)) return;
  if (out >= 0) {
    const RestoreBytes& r = state.restore[state.current];
    // CAN first: a frame cut off in the middle of a sequence does not swallow the restore.
    ssize_t ignored = ::write(out, "\x18", 1);
    ignored = ::write(out, r.bytes, r.length);
    (void)ignored;
  }
  if (tty >= 0) ::tcsetattr(tty, TCSAFLUSH, &state.modes);
}

// The process ends by this signal: the terminal back first, then the signal's previous course.
void on_ending_signal(int signal_number) {
  const int saved_errno = errno;
  restore_terminal();
  ::sigaction(signal_number, &state.previous[signal_number], nullptr);
  ::raise(signal_number);  // delivered when the handler returns, or at once for SIG_DFL
  errno = saved_errno;
}

void on_recorded_signal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGTSTP) state.stop = 1;
  if (signal_number == SIGCONT) state.resumed = 1;
  if (signal_number == SIGWINCH) state.resized = 1;
  if (state.wake_pipe[1] >= 0) {
    ssize_t ignored = ::write(state.wake_pipe[1], "s", 1);
    (void)ignored;
  }
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait is interrupted and looks at the flags
  struct sigaction previous {};
  ::sigaction(signal_number, nullptr, &previous);
  // A signal the process was started with ignored (nohup) stays ignored.
  if (previous.sa_handler == SIG_IGN && signal_number != SIGSEGV && signal_number != SIGABRT) return;
  state.previous[signal_number] = previous;
  ::sigaction(signal_number, &action, nullptr);
  state.installed[signal_number] = true;
}

void drain_wake_pipe() {
  char buffer[64];
  while (::read(state.wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool take(volatile sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

SignalWatch::SignalWatch() {
  if (::pipe(state.wake_pipe) == 0) {
    for (int fd : state.wake_pipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (int s : ending_signals) install(s, on_ending_signal);
  for (int s : recorded_signals) install(s, on_recorded_signal);
}

SignalWatch::~SignalWatch() {
  for (int s = 1; s < NSIG; ++s) {
    if (state.installed[s]) ::sigaction(s, &state.previous[s], nullptr);
    state.installed[s] = false;
  }
  state.tty_fd = -1;
  state.out_fd = -1;
  for (int& fd : state.wake_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  state.stop = 0;
  state.resumed = 0;
  state.resized = 0;
}

int SignalWatch::wake_fd() const { return state.wake_pipe[0]; }

void SignalWatch::set_restore_modes(int tty_fd, const termios* modes) {
  state.tty_fd = -1;
  if (!modes) return;
  state.modes = *modes;
  state.tty_fd = tty_fd;
}

void SignalWatch::set_restore_bytes(int out_fd, std::string_view bytes) {
  const int next = 1 - state.current;
  RestoreBytes& r = state.restore[next];
  r.length = std::min(bytes.size(), restore_capacity);
  std::memcpy(r.bytes, bytes.data(), r.length);
  state.current = next;
  state.out_fd = out_fd;
}

void SignalWatch::acknowledge() {
  if (state.wake_pipe[0] >= 0) drain_wake_pipe();
}

bool SignalWatch::take_stop() { return take(state.stop); }
bool SignalWatch::take_continue() { return take(state.resumed); }
bool SignalWatch::take_resize() { return take(state.resized); }

bool SignalWatch::may_stop() const { return state.installed[SIGTSTP]; }

void SignalWatch::stop_process() {
  struct sigaction ours {};
  ::sigaction(SIGTSTP, nullptr, &ours);
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  ::sigemptyset(&by_default.sa_mask);
  ::sigaction(SIGTSTP, &by_default, nullptr);
  ::raise(SIGTSTP);  // the process stops here until it is continued
  ::sigaction(SIGTSTP, &ours, nullptr);
  state.stop = 0;
}

}  // namespace taviro::platform
