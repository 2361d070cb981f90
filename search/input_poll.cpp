#include "search/input_poll.h"

#include "hash/hash.h"
#include "input/input_line.h"
#include "input/text.h"
#include "search/time_policy.h"

namespace {

// "quit" ends the program at once, without bestmove.
void quit_if_asked(const char* line, long n) {
  if (!line_is(line, n, "quit")) return;
  end_program("Zorva: quit command. I am terminated.\n");
}

void check_time_limit(Search_State& state) {
  timer_stop();
  if (past_time_limit(state.time_limit, elapsed_seconds())) state.stop = 1;
}

}  // namespace

void polling_step(Search_State& state) {
  if (input_waiting(standard_input)) {
    // Whole-line matches only; a failed read (end of input) yields an empty line.
    long n = next_input_line(standard_input, state.input_line);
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
  while (input_waiting_ahead(standard_input)) {
    const char* line;
    long n = read_ahead_line(standard_input, line);
    if (n < 0) break;  // end of input, or the queue is full: later reads meet it in turn
    quit_if_asked(line, n);
    if (line_is(line, n, "stop")) {
      drop_queued_lines(standard_input);
      state.stop = 1;
      break;
    }
  }
  check_time_limit(state);
#endif
}
