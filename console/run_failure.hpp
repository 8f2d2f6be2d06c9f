#pragma once
// The one way a run ends early. A failure that cannot be continued from, or a break, is raised
// as a RunFailure where it arises and handled once, at the top of the program, where the report
// is written, the terminal restored and the process ends with status 0. Nothing below catches it.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace taviro {

class RunFailure : public std::exception {
 public:
  enum class Kind { failure, interruption };

  // A run-time failure: its message (for example "File not found") and the program line of the
  // failing operation. The location printed in the report is derived from both, so that the
  // same failure site always reads the same.
  static RunFailure failure(std::string message, int line);
  // Ctrl+Break, Ctrl+C in the line editor, or the end of the key stream.
  static RunFailure interruption();

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  int line() const { return line_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // The location as four hex digits, a colon and four hex digits ("1B2A:03F4").
  std::string location() const;
  // The report exactly as written through standard output: for a failure
  // "\r\n<message> in line <n> of module TAVIRO   at address XXXX:XXXX\r\n", for a break "*Break*".
  std::string report_text() const;

 private:
  RunFailure(Kind kind, std::string message, int line);
  Kind kind_;
  std::string message_;
  int line_;
};

// The messages the program can meet, written once.
namespace failure_text {
inline constexpr std::string_view file_not_found = "File not found";
inline constexpr std::string_view path_not_found = "Path not found";
inline constexpr std::string_view permission_denied = "Permission denied";
inline constexpr std::string_view path_file_access_error = "Path/File access error";
inline constexpr std::string_view input_past_end = "Input past end of file";
inline constexpr std::string_view overflow = "Overflow";
inline constexpr std::string_view illegal_function_call = "Illegal function call";
inline constexpr std::string_view subscript_out_of_range = "Subscript out of range";
inline constexpr std::string_view type_mismatch = "Type mismatch";
inline constexpr std::string_view device_unavailable = "Device unavailable";
inline constexpr std::string_view device_timeout = "Device timeout";
inline constexpr std::string_view out_of_paper = "Out of paper";
inline constexpr std::string_view device_fault = "Device fault";
inline constexpr std::string_view device_io_error = "Device I/O error";
}  // namespace failure_text

}  // namespace taviro
