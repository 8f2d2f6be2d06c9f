#pragma once
// Reading the files of the source tree's data/ folder in the data tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace taviro::testing {

inline std::filesystem::path data_directory() {
  const char* source = std::getenv("TAVIRO_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "data";
}

inline std::string read_data_file(const std::string& name) {
  std::ifstream in(data_directory() / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read data/" + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace taviro::testing
