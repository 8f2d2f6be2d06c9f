#include "database/item_reader.hpp"

#include <utility>

#include "console/number_syntax.hpp"
#include "console/run_failure.hpp"

// The item syntax of the data base files. Items are separated by commas or by line ends; a
// line end is a CR, with an LF right after it taken along. A text item may be quoted, and
// then holds everything up to the closing quote. An LF elsewhere never ends an item: it is
// dropped (in a text item together with a CR right after it), so a file whose lines end in LF
// alone reads as one long item.

namespace taviro {
namespace {

constexpr char ctrl_z = 26;  // counts as the end of the file
constexpr char cr = '\r';
constexpr char lf = '\n';

}  // namespace

ItemReader::ItemReader(std::string content, int line) : content_(std::move(content)), line_(line) {
  end_ = content_.find(ctrl_z);
  if (end_ == std::string::npos) end_ = content_.size();
}

bool ItemReader::at_end() const {
  std::size_t at = position_;
  while (at < end_ && content_[at] == ' ') ++at;
  return at >= end_;
}

void ItemReader::begin_item() {
  if (at_end()) throw RunFailure::failure(std::string(failure_text::input_past_end), line_);
  while (content_[position_] == ' ') ++position_;
}

void ItemReader::take_separator() {
  while (position_ < end_ && content_[position_] == ' ') ++position_;
  if (position_ >= end_) return;
  if (content_[position_] == ',') {
    ++position_;
  } else if (content_[position_] == cr) {
    take_line_end();
  }
}

void ItemReader::take_line_end() {
  ++position_;  // the CR
  if (position_ < end_ && content_[position_] == lf) ++position_;
}

std::string ItemReader::read_text() {
  begin_item();
  if (content_[position_] == '"') return read_quoted_text();

  std::string item;
  bool after_dropped_lf = false;
  while (position_ < end_) {
    const char c = content_[position_];
    if (c == ',') {
      ++position_;
      break;
    }
    if (c == cr && !after_dropped_lf) {
      take_line_end();
      break;
    }
    ++position_;
    after_dropped_lf = (c == lf);
    if (c == lf || c == '\0' || c == cr) continue;
    item += c;
  }
  const std::size_t first = item.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  item.erase(0, first);
  item.erase(item.find_last_not_of(' ') + 1);
  return item;
}

std::string ItemReader::read_quoted_text() {
  ++position_;  // the opening quote
  std::size_t close = content_.find('"', position_);
  if (close == std::string::npos || close > end_) close = end_;
  std::string item = content_.substr(position_, close - position_);
  position_ = close < end_ ? close + 1 : end_;
  take_separator();
  return item;
}

float ItemReader::read_number() {
  begin_item();
  std::string field;
  while (position_ < end_) {
    const char c = content_[position_];
    if (c == ' ' || c == ',' || c == cr) break;
    ++position_;
    if (c != lf) field += c;
  }
  take_separator();
  const NumberScan scan = scan_number(field, false);
  if (scan.overflow) throw RunFailure::failure(std::string(failure_text::overflow), line_);
  return scan.value;
}

}  // namespace taviro
