// The title screen: the notice screen with the society's heading, the boxed notice of twelve
// lines and the publication line, a wait for any key, then the program's title at the top of a
// cleared screen. The hardcopy question follows in row 4.
#include <cstdint>
#include <string>
#include <string_view>

#include "run/screens.hpp"

namespace taviro {
namespace {

// Code page 437 characters of the notice screen.
namespace glyph {
constexpr char double_horizontal = static_cast<char>(205);
constexpr char single_horizontal = static_cast<char>(196);
constexpr char double_vertical = static_cast<char>(186);
constexpr char top_left = static_cast<char>(214);      // down double, right single
constexpr char top_right = static_cast<char>(183);     // down double, left single
constexpr char bottom_left = static_cast<char>(211);   // up double, right single
constexpr char bottom_right = static_cast<char>(189);  // up double, left single
}  // namespace glyph

// The box is 62 columns wide inside its borders, in columns 8 to 69.
constexpr int box_column = 7;
constexpr std::size_t box_width = 62;
constexpr int notice_lines = 12;

// Program lines of the title screen; a printer failure while the echo is on names them.
namespace line {
constexpr int notice_screen = 3600;
constexpr int wait = 3610;
constexpr int title = 3620;
}  // namespace line

// Names the year in which this version was published; 18 characters, columns 27 to 44.
constexpr std::string_view publication_notice = "Published May 1990";

std::string run_of(char ch, std::size_t count) { return std::string(count, ch); }
std::string one(char ch) { return std::string(1, ch); }

void print_heading(Console& console) {
  console.tab(20);
  console.print(run_of(glyph::double_horizontal, 15), Ending::no_break);
  console.print(" Q R T ", Ending::no_break);
  console.print(run_of(glyph::double_horizontal, 15), Ending::line_end);
  console.end_line();
  console.tab(28);
  console.print("User-Supported Software", Ending::line_end);
}

void print_box_rule(Console& console, char left, char right) {
  console.tab(box_column);
  console.print(one(left), Ending::no_break);
  console.print(run_of(glyph::single_horizontal, box_width), Ending::no_break);
  console.print(one(right), Ending::line_end);
}

// The twelve notice lines come first in the built-in constant list; each is filled out with
// blanks to the width of the box. None is longer than the box (a test holds every line to it).
void print_notice_box(Session& session) {
  Console& console = session.console;
  print_box_rule(console, glyph::top_left, glyph::top_right);
  for (int k = 0; k < notice_lines; ++k) {
    const std::string_view notice = session.constants.next_text();
    console.tab(box_column);
    console.print(one(glyph::double_vertical), Ending::no_break);
    console.print(notice, Ending::no_break);
    const std::size_t fill = notice.size() < box_width ? box_width - notice.size() : 0;
    console.print(run_of(' ', fill), Ending::no_break);
    console.print(one(glyph::double_vertical), Ending::line_end);
  }
  print_box_rule(console, glyph::bottom_left, glyph::bottom_right);
}

void print_title(Console& console) {
  console.tab(15);
  console.print("                T A V I R O", Ending::line_end);
  console.tab(15);
  console.print("** IDENTIFICATION OF GRAM NEGATIVE NON-ENTERICS  **", Ending::line_end);
  console.end_line();
}

}  // namespace

void show_title_screen(Session& session) {
  Console& console = session.console;
  console.at_line(line::notice_screen);
  console.set_up_screen();
  print_heading(console);
  print_notice_box(session);
  console.end_line();
  console.tab(27);
  console.print(publication_notice, Ending::line_end);

  // Row 25 lies outside the scrolling rows, so the prompt there moves nothing.
  console.at_line(line::wait);
  console.locate(25, 1);
  console.print("Hit any key to continue ...", Ending::no_break);
  // Any key ends the wait, an extended key whole; it answers nothing that follows.
  session.keyboard.wait_for_key();

  console.at_line(line::title);
  console.clear_screen();
  print_title(console);
}

}  // namespace taviro
