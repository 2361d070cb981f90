#include <cstdio>
#include <string>

#include "uci/command_loop.h"
#include "uci/input_line.h"

int main() {
  // Unbuffered both ways: every line reaches the GUI at once, and the search's readiness
  // test on the input descriptor sees every character not yet consumed.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  static char line[LINE_CAPACITY];
  for (long n; (n = next_input_line(line)) >= 0;) dispatch_command(std::string(line, static_cast<size_t>(n)));
  return 0;
}
