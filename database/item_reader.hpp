#pragma once
// The sequential-file item reader: one text or number item per call from one open data base
// file, with the item syntax of the data base files. The end of the file is its physical end
// or a Ctrl+Z byte. Reading with nothing but blanks left ends the run with
// "Input past end of file"; a number beyond single precision with "Overflow".
#include <cstddef>
#include <string>
#include <string_view>

namespace taviro {

class ItemReader {
 public:
  // content: the whole file; line: the program line named by the reports of this file.
  ItemReader(std::string content, int line);

  std::string read_text();
  float read_number();
  // Nothing but blanks remain before the end (the next read would fail).
  bool at_end() const;

 private:
  // Skips the blanks before an item; nothing else left ends the run.
  void begin_item();
  std::string read_quoted_text();
  // After an item: blanks, then one comma or one line end, if there is one.
  void take_separator();
  // A CR, with an LF right after it.
  void take_line_end();

  std::string content_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;  // the physical end or the first Ctrl+Z
  int line_;
};

}  // namespace taviro
