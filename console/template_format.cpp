#include "console/template_format.hpp"

#include <cmath>
#include <cstdio>
#include <variant>

#include "console/run_failure.hpp"

namespace taviro {

namespace {

// One element of a template found by the scanner.
struct Field {
  enum class Kind { none, fixed_text, whole_text, number };
  Kind kind = Kind::none;
  int width = 0;             // fixed_text: k + 2
  int integer_positions = 0; // number: d
  int decimals = 0;          // number: f
  bool point = false;        // number: a "." belongs to the field
  std::size_t length = 0;    // characters of the template the field takes
};

// The field that starts at position i, or Kind::none when the character there is literal.
Field field_at(std::string_view format, std::size_t i) {
  Field field;
  const char c = format[i];
  if (c == '&') {
    field.kind = Field::Kind::whole_text;
    field.length = 1;
  } else if (c == '\\') {
    std::size_t j = i + 1;
    while (j < format.size() && format[j] == ' ') ++j;
    if (j < format.size() && format[j] == '\\') {
      field.kind = Field::Kind::fixed_text;
      field.width = static_cast<int>(j - i) + 1;
      field.length = j - i + 1;
    }
  } else if (c == '#' || (c == '.' && i + 1 < format.size() && format[i + 1] == '#')) {
    std::size_t j = i;
    while (j < format.size() && format[j] == '#') ++j;
    field.integer_positions = static_cast<int>(j - i);
    if (j < format.size() && format[j] == '.') {
      field.point = true;
      ++j;
      const std::size_t decimals_start = j;
      while (j < format.size() && format[j] == '#') ++j;
      field.decimals = static_cast<int>(j - decimals_start);
    }
    field.kind = Field::Kind::number;
    field.length = j - i;
  }
  return field;
}

bool holds_field(std::string_view format) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '_') {
      ++i;  // the escaped character is literal, whatever it is
    } else if (field_at(format, i).kind != Field::Kind::none) {
      return true;
    }
  }
  return false;
}

// Writes the literal text from `position` up to the next field or the end of the template,
// and returns the position where it stopped.
std::size_t copy_literal(std::string_view format, std::size_t position, std::string& out) {
  while (position < format.size()) {
    if (format[position] == '_' && position + 1 < format.size()) {
      out += format[position + 1];
      position += 2;
    } else if (field_at(format, position).kind != Field::Kind::none) {
      break;
    } else {
      out += format[position++];
    }
  }
  return position;
}

std::string fixed_width_text(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// The digits of |value| rounded to `decimals` places, halves away from zero, as the integer
// digits (possibly "0") and the decimal digits. The decision is made on the exact decimal
// expansion of the single value: a float has at most 149 fractional digits, and the C library
// prints the double it widens to exactly when asked for enough of them.
void rounded_digits(float value, int decimals, std::string& integer_digits, std::string& decimal_digits) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.160f", value < 0 ? -static_cast<double>(value) : static_cast<double>(value));
  std::string text(buffer);
  const std::size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
  const bool round_up = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  if (round_up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const std::size_t integer_length = digits.size() - static_cast<std::size_t>(decimals);
  integer_digits = digits.substr(0, integer_length);
  decimal_digits = digits.substr(integer_length);
  // No leading zeros; an integer part of 0 becomes empty here and is decided by the caller.
  const std::size_t first = integer_digits.find_first_not_of('0');
  integer_digits = first == std::string::npos ? std::string() : integer_digits.substr(first);
}

std::string number_field(float value, int integer_positions, int decimals, bool point) {
  // A single value of the program is always finite; anything else is marked as not fitting.
  if (!std::isfinite(value)) return std::isnan(value) ? "%NaN" : (value < 0 ? "%-INF" : "%INF");
  std::string integer_digits;
  std::string decimal_digits;
  rounded_digits(value, decimals, integer_digits, decimal_digits);
  // A value that rounds to zero prints without a sign.
  const bool negative = value < 0 &&
                        (!integer_digits.empty() || decimal_digits.find_first_not_of('0') != std::string::npos);
  std::string sign_and_digits = negative ? "-" : "";
  const int sign_length = negative ? 1 : 0;
  if (integer_digits.empty()) {
    if (integer_positions - sign_length >= 1) sign_and_digits += '0';
  } else {
    sign_and_digits += integer_digits;
  }
  std::string out;
  const int taken = static_cast<int>(sign_and_digits.size());
  if (taken <= integer_positions) {
    out.assign(static_cast<std::size_t>(integer_positions - taken), ' ');
  } else {
    out = "%";  // the integer part does not fit: the field grows, marked in front
  }
  out += sign_and_digits;
  if (point) out += '.' + decimal_digits;
  return out;
}

}  // namespace

std::string format_number_field(float value, int integer_positions, int decimals) {
  return number_field(value, integer_positions, decimals, decimals > 0);
}

TemplateResult format_template(std::string_view format, std::initializer_list<TemplateItem> items) {
  TemplateResult result;
  if (!holds_field(format)) {
    result.error = failure_text::illegal_function_call;
    return result;
  }
  std::size_t position = 0;
  for (const TemplateItem& item : items) {
    position = copy_literal(format, position, result.text);
    if (position == format.size()) position = copy_literal(format, 0, result.text);  // restart
    const Field field = field_at(format, position);
    const bool text_item = std::holds_alternative<std::string_view>(item);
    if (text_item != (field.kind != Field::Kind::number)) {
      result.error = failure_text::type_mismatch;
      return result;
    }
    switch (field.kind) {
      case Field::Kind::fixed_text:
        result.text += fixed_width_text(std::get<std::string_view>(item), field.width);
        break;
      case Field::Kind::whole_text:
        result.text += std::get<std::string_view>(item);
        break;
      case Field::Kind::number:
        result.text += number_field(std::get<float>(item), field.integer_positions, field.decimals, field.point);
        break;
      case Field::Kind::none:
        break;
    }
    position = copy_literal(format, position + field.length, result.text);
  }
  return result;
}

}  // namespace taviro
