// The yardstick of the start-up benchmark: a C++ program that writes one 80 x 25 screen of
// text, the size of the program's title screen, in one write, and ends.
#include <cstdio>
#include <string>

int main() {
  std::string screen;
  for (int row = 1; row < 25; ++row) screen += std::string(79, row == 1 ? '*' : ' ') + "\n";
  screen += "end of the screen";
  std::fwrite(screen.data(), 1, screen.size(), stdout);
  return 0;
}
