// Keys from a descriptor through poll() and the decoder: a lone Esc comes out after its
// timeout without more input, a wait with a timeout ends, a refused character is reported at
// once, the end of the input is the end of the key stream.
#include "console/platform/fd_io.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace taviro::platform {
namespace {

using std::chrono::milliseconds;

struct Pipe {
  int fds[2];
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
  }
  void write(std::string_view bytes) { EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void close_writer() {
    ::close(fds[1]);
    fds[1] = -1;
  }
};

TEST(KeyInput, ALoneEscArrivesAfterItsTimeoutWithNothingMoreTyped) {
  Pipe pipe;
  KeyInput input(pipe.fds[0], KeyDecoder::Mode::terminal);
  pipe.write("\x1b");
  const auto result = input.next(std::nullopt);
  ASSERT_EQ(result.status, KeyInput::Status::key);
  EXPECT_EQ(result.key, Key::character(code::escape));
  pipe.write("\x1b[A");
  EXPECT_EQ(input.next(std::nullopt).key, Key::extended(scan::up));
}

TEST(KeyInput, AWaitWithATimeoutEndsAndALookOnlyLooks) {
  Pipe pipe;
  KeyInput input(pipe.fds[0], KeyDecoder::Mode::terminal);
  EXPECT_EQ(input.next(milliseconds{0}).status, KeyInput::Status::timeout);
  EXPECT_EQ(input.next(milliseconds{30}).status, KeyInput::Status::timeout);
  pipe.write("ab");
  EXPECT_EQ(input.next(milliseconds{0}).key, Key::character('a'));
  EXPECT_EQ(input.next(milliseconds{0}).key, Key::character('b'));
}

TEST(KeyInput, ARefusedCharacterIsReportedAtOnceAndTheEndEndsTheStream) {
  Pipe pipe;
  KeyInput input(pipe.fds[0], KeyDecoder::Mode::stream);
  pipe.write("\xe2\x82\xac");  // €
  const auto refused = input.next(std::nullopt);
  EXPECT_EQ(refused.status, KeyInput::Status::refused);
  EXPECT_EQ(refused.refused, 1);
  pipe.write("x\x1b");
  pipe.close_writer();
  EXPECT_EQ(input.next(std::nullopt).key, Key::character('x'));
  EXPECT_EQ(input.next(std::nullopt).key, Key::character(code::escape));  // settled by the end
  EXPECT_EQ(input.next(std::nullopt).status, KeyInput::Status::end_of_input);
  EXPECT_EQ(input.next(milliseconds{0}).status, KeyInput::Status::end_of_input);
}

TEST(KeyInput, ADescriptorThatIsNotOpenIsAnInputThatHasEnded) {
  int closed = -1;
  {
    Pipe pipe;
    closed = pipe.fds[0];
  }
  KeyInput input(closed, KeyDecoder::Mode::stream);
  // Bounded: a descriptor poll calls invalid must not make the wait run out its time (or, with
  // no time given, spin for ever).
  EXPECT_EQ(input.next(milliseconds{500}).status, KeyInput::Status::end_of_input);
}

TEST(KeyInput, AWakeDescriptorEndsTheWait) {
  Pipe keys, wake;
  KeyInput input(keys.fds[0], KeyDecoder::Mode::terminal);
  wake.write("s");
  EXPECT_EQ(input.next(std::nullopt, wake.fds[0]).status, KeyInput::Status::woken);
}

}  // namespace
}  // namespace taviro::platform
