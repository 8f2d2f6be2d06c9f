#pragma once
// What the console needs of the machine: a place to show the screen model, a stream of key
// events, the standard output (bell, failure reports) and a transcript of printed text. The
// POSIX terminal, the plain stream and the tests' virtual terminal implement it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "console/key.hpp"

namespace taviro {

class Screen;

struct KeyWait {
  enum class Status { key, timeout, end_of_input };
  Status status = Status::timeout;
  Key key{};
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // The screen set-up's display switch: take over the display (raw mode, and so on).
  virtual void open() = 0;
  // The end of the run, whichever way: give the display back as it was found, after a last
  // look at the screen. Safe to call more than once.
  virtual void close(const Screen& last) = 0;

  // Shows the screen model as it stands now. The console calls it before every wait for a key.
  virtual void present(const Screen& screen) = 0;
  // Rows are about to leave the screen model without having been shown (a long report between
  // two waits): a terminal with a history of its own shows the screen now, so that every row
  // reaches that history. Not a wait: nothing else is due (a stream's record is not flushed).
  virtual void present_scrolling(const Screen&) {}

  // The next key. timeout 0 only looks; std::nullopt waits as long as it takes.
  virtual KeyWait read_key(std::optional<std::chrono::milliseconds> timeout) = 0;
  // present(screen) and a read_key that finds its key arrived already, in one step, where the
  // terminal can tell that nothing else would happen in them: a stream that only keeps the
  // record, reading a file of answers. In a line entry, when that key is a printable
  // character, the printable characters after it come with it up to and including an Enter:
  // keys that would need neither a frame nor a look at the input, and that the editor still
  // takes one by one, a check point before each. Returns how many keys it put into keys, 0
  // with nothing done where it cannot.
  virtual std::size_t present_and_take_arrived_keys(const Screen&, std::span<Key>) { return 0; }
  // True for a live keyboard, whose keys typed ahead the watcher sees at every check point.
  // False for a stream of answers, whose keys arrive only when the program waits for one.
  virtual bool live_keyboard() const = 0;
  // Whether anything ever shows the screen: not a stream whose output only keeps the record.
  virtual bool shows_screen() const { return true; }

  // The printed text as a printer echo would receive it, whether the echo is on or not:
  // each printed character (code page 437), each line end other than the deferred wrap.
  virtual void transcript_char(std::uint8_t ch) = 0;
  // A run of printed characters, the same as each of them in turn; a terminal that keeps the
  // record takes the run whole rather than a call per character.
  virtual void transcript_text(std::string_view text) {
    for (char ch : text) transcript_char(static_cast<std::uint8_t>(ch));
  }
  virtual void transcript_line_end() = 0;
  // The screen was cleared or the cursor moved: a transcript line that holds something ends.
  virtual void transcript_break() = 0;

  // The console bell: BEL through the standard output.
  virtual void bell() = 0;
  // A failure or break report, written through the standard output (code page 437, CR LF).
  // The console has already put it on the screen model at the cursor.
  virtual void report(std::string_view text) = 0;
  // Standard input or standard output is not a terminal: no "Hit any key to return to system".
  virtual bool redirected() const = 0;
  // One line for the standard error, that the user must find after the run (a record that was
  // not printed). A terminal that holds the display writes it once the display is given back,
  // so that it stands below the last screen; by default it is written at once.
  virtual void error_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }

  // The signal that ends the run (SIGTERM, SIGHUP, ...), recorded while the program went on;
  // 0 while there is none. Once it is there, a wait for a key returns at once (as a timeout),
  // and the keyboard's check point ends the run by it.
  virtual int ending_signal() const { return 0; }
};

}  // namespace taviro
