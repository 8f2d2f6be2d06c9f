#pragma once
// Keys waiting to be taken, first in first out: a vector read from its front and emptied when
// its last key is taken, so that a key going through costs a store and a load. Keys typed far
// ahead of a program that never catches up cannot hold on to the room of the keys it took.
#include <cstddef>
#include <vector>

#include "console/key.hpp"

namespace taviro {

class KeyQueue {
 public:
  bool empty() const { return next_ == keys_.size(); }
  std::size_t size() const { return keys_.size() - next_; }
  const Key& front() const { return keys_[next_]; }
  void pop_front() {
    if (++next_ == keys_.size()) clear();
  }
  void push_back(const Key& key) {
    if (next_ >= compact_from && next_ * 2 >= keys_.size()) drop_taken();
    keys_.push_back(key);
  }
  void clear() {
    keys_.clear();
    next_ = 0;
  }

 private:
  [[gnu::noinline]] void drop_taken() {
    keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
  }

  static constexpr std::size_t compact_from = 4096;
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

}  // namespace taviro
