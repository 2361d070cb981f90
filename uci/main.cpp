#include <cstdio>
#include <string>

#include "input/input_line.h"
#include "uci/command_loop.h"

int main() {
  // Output unbuffered: every line reaches the GUI at once. Input is read in blocks into the
  // program's own buffer, whose readiness test sees every character not yet consumed.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  static char line[LINE_CAPACITY];
  for (long n; (n = next_input_line(standard_input, line)) >= 0;)
    dispatch_command(std::string(line, static_cast<size_t>(n)));
  return 0;
}
