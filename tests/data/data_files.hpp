#pragma once
// Reading the files of the source tree's data/ folder in the data tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace taviro::testing {

// The source tree's data/ folder, as the build knows it.
inline std::filesystem::path data_directory() { return TAVIRO_DATA_DIRECTORY; }

inline std::string read_data_file(const std::string& name) {
  std::ifstream in(data_directory() / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read data/" + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace taviro::testing
