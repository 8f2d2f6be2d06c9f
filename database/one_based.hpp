#pragma once
// A fixed-capacity table indexed from 1, as every table of the program is. An index outside
// 1 to N is a program fault and throws std::out_of_range; nothing outside a table is read.
#include <array>
#include <cstddef>
#include <stdexcept>

namespace taviro {

template <class T, std::size_t N>
class OneBased {
 public:
  static constexpr int capacity = static_cast<int>(N);

  T& operator[](int index) { return items_[checked(index)]; }
  const T& operator[](int index) const { return items_[checked(index)]; }
  void fill(const T& value) { items_.fill(value); }

 private:
  static std::size_t checked(int index) {
    if (index < 1 || index > capacity) throw std::out_of_range("table index");
    return static_cast<std::size_t>(index - 1);
  }
  std::array<T, N> items_{};
};

}  // namespace taviro
