#pragma once
// Reading a fuzzer's bytes as a sequence of small decisions, and a scratch directory for the
// data base files of a run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A property every input must keep; a broken one names itself on stderr and aborts, which
// libFuzzer reports as a crash with the input that broke it.
#define FUZZ_REQUIRE(condition)                                                            \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);       \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)

namespace taviro::fuzzing {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return position_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
  std::size_t left() const { return size_ - position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// One directory per fuzzing process, emptied and reused by every input.
const std::filesystem::path& scratch_directory();
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace taviro::fuzzing
