#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include "input/input_source.h"

#include <sys/select.h>
#include <unistd.h>

int input_available() {
  fd_set read_set;
  FD_ZERO(&read_set);
  FD_SET(0, &read_set);
  timeval no_wait{0, 0};
  // Only descriptor 0 is in the set: any count above 0 covers it.
  if (select(16, &read_set, nullptr, nullptr, &no_wait) <= 0) return 0;
  return FD_ISSET(0, &read_set);
}

long read_input_block(char* buf, size_t capacity) { return static_cast<long>(read(0, buf, capacity)); }
#endif
