#pragma once
// Opening a data base file for reading and taking its whole content. The exact name is tried
// first; when no file has that name, a file of the same directory whose name matches it
// without regard to case is taken (data copied from old media often reads "TVRORG.DAT").
// A file that cannot be opened ends the run with the open-failure report, at the given line.
#include <filesystem>
#include <string>
#include <string_view>

namespace taviro {

std::string read_data_file(const std::filesystem::path& directory, std::string_view name, int line);

}  // namespace taviro
