#include "uci/input_line.h"

#include <cstdio>

namespace {
bool input_good = true;
}

long read_input_line(char* buf) {
  buf[0] = '\0';
  if (!input_good) return -1;
  size_t n = 0;
  for (;;) {
    int c = std::getchar();
    if (c == EOF) {
      // A last line without a line feed is still delivered; the next read fails.
      input_good = false;
      buf[n] = '\0';
      return n > 0 ? static_cast<long>(n) : -1;
    }
    if (c == '\n') break;
    if (n == LINE_MAX_CHARS) {
      input_good = false;
      buf[n] = '\0';
      return -1;
    }
    buf[n++] = static_cast<char>(c);
  }
  buf[n] = '\0';
  return static_cast<long>(n);
}
