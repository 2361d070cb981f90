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

namespace {

bool line_is(const char* line, long n, const char* word) {
  const size_t length = std::strlen(word);
  return n == static_cast<long>(length) && std::memcmp(line, word, length) == 0;
}

// "quit" ends the program at once, without bestmove.
void quit_if_asked(const char* line, long n) {
  if (!line_is(line, n, "quit")) return;
  std::fputs("Zorva: quit command. I am terminated.\n", stdout);
  hash_table.free_hash();
  std::exit(1);
}

void check_time_limit(Search_State& state) {
  timer_stop();
  double elapsed = elapsed_seconds();
  if (state.time_limit > 0 && elapsed > state.time_limit) state.stop = 1;
}

}  // namespace

void polling_step(Search_State& state) {
  if (input_line_queued() || input_available()) {
    // Whole-line matches only; a failed read (end of input) yields an empty line.
    long n = next_input_line(state.input_line);
    quit_if_asked(state.input_line, n);
    if (line_is(state.input_line, n, "stop")) state.stop = 1;
  }
  state.quiescence_poll_count = 0;
  check_time_limit(state);
}

void safety_poll(Search_State& state) {
  state.quiescence_poll_count = 0;
#ifndef ZORVA_NO_SAFETY_POLL
  // Reads ahead without taking any line's turn: other lines stay queued for the regular
  // poll and the command loop. A "stop" or "quit" behind them acts at once, as the regular
  // polling would have on reaching it, and the lines before it are dropped.
  while (input_available()) {
    const char* line;
    long n = read_ahead_line(line);
    if (n < 0) break;  // end of input, or the queue is full: later reads meet it in turn
    quit_if_asked(line, n);
    if (line_is(line, n, "stop")) {
      drop_queued_lines();
      state.stop = 1;
      break;
    }
  }
  check_time_limit(state);
#endif
}
