#include "uci/input_poll.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hash/hash.h"
#include "uci/input_line.h"

#ifdef _WIN32
#include <windows.h>

// Non-zero when standard input holds data not yet read; never blocks.
static int input_available() {
  static int set_up = 0;
  static HANDLE input = nullptr;
  static int is_pipe = 0;
  if (!set_up) {
    set_up = 1;
    input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (!GetConsoleMode(input, &mode)) {
      is_pipe = 1;
    } else {
      SetConsoleMode(input, mode & ~(ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT));
      FlushConsoleInputBuffer(input);
    }
  }
  if (is_pipe) {
    DWORD available;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return 1;
    return static_cast<int>(available);
  }
  DWORD events = 0;
  GetNumberOfConsoleInputEvents(input, &events);
  return events <= 1 ? 0 : static_cast<int>(events);
}

#else
#include <sys/select.h>

static int input_available() {
  fd_set read_set;
  FD_ZERO(&read_set);
  FD_SET(0, &read_set);
  timeval no_wait{0, 0};
  if (select(16, &read_set, nullptr, nullptr, &no_wait) <= 0) return 0;
  return FD_ISSET(0, &read_set);
}
#endif

void polling_step(Search_State& state) {
  if (input_available()) {
    // Whole-line matches only; a failed read (end of input) yields an empty line.
    long n = read_input_line(state.input_line);
    if (n == 4 && std::memcmp(state.input_line, "quit", 4) == 0) {
      std::fputs("Zorva: quit command. I am terminated.\n", stdout);
      hash_table.free_hash();
      std::exit(1);
    }
    if (n == 4 && std::memcmp(state.input_line, "stop", 4) == 0) state.stop = 1;
  }
  timer_stop();
  double elapsed = elapsed_seconds();
  if (state.time_limit > 0 && elapsed > state.time_limit) state.stop = 1;
}
