/*
 * Turns a go line into a depth limit and a time budget and starts the search with them. go_command
 * resets the shared go_limits, fills it from the line, ends the program if no limit was given,
 * then derives both values. The reset has to come first, because parse_go writes a field only when
 * its keyword is found.
 */
#include "uci/go.h"

#include "hash/hash.h"
#include "input/text.h"
#include "search/iterative_deepening.h"
#include "search/search_state.h"
#include "search/time_policy.h"

Go_Limits go_limits;

void parse_go(const std::string& line, Go_Limits& limits) {
  int32_t v;
  if (find_keyword(line, "infinite") >= 0) limits.infinite = 1;
  if (keyword_number(line, "depth", v)) limits.depth = static_cast<uint8_t>(v);
  // Milliseconds become seconds; dividing by 1000.0 keeps the fraction, so 1500 gives 1.5.
  if (keyword_number(line, "movetime", v)) limits.movetime = v / 1000.0;
  keyword_number(line, "movestogo", v);  // read, never used
  if (keyword_number(line, "wtime", v)) limits.wtime = v / 1000.0;
  if (keyword_number(line, "btime", v)) limits.btime = v / 1000.0;
  if (keyword_number(line, "winc", v)) limits.winc = v / 1000.0;
  if (keyword_number(line, "binc", v)) limits.binc = v / 1000.0;
}

// An increment alone does not count as a limit.
void check_go(const Go_Limits& limits) {
  if (limits.wtime == -1 && limits.btime == -1 && limits.depth == 255 && limits.movetime == -1 &&
      limits.infinite == 0) {
    end_program("Zorva: illegal go command. I am terminated.\n");
  }
}

// The first limit present wins, in the order depth, infinite, movetime, clock: with depth 6 and
// movetime 500, the 500 is ignored.
void compute_limits(const Go_Limits& limits, const Bitboard& b, uint16_t count, uint8_t& depth_limit,
                    double& time_budget) {
  if (limits.depth != 255) {
    depth_limit = limits.depth;
  } else if (limits.infinite == 1) {
    depth_limit = MAX_DEPTH;
  } else if (limits.movetime != -1) {
    time_budget = limits.movetime;
    depth_limit = MAX_DEPTH;
  } else {
    if (b.colour_move == WHITE)
      time_budget = clock_share(limits.wtime, limits.winc, count);
    else
      time_budget = clock_share(limits.btime, limits.binc, count);
    depth_limit = MAX_DEPTH;
  }
  time_budget = move_budget(time_budget);
}

void go_command(const std::string& line) {
  go_limits = Go_Limits{};
  uint8_t depth_limit = 0;
  double time_budget = NO_TIME_BUDGET;
  parse_go(line, go_limits);
  check_go(go_limits);
  compute_limits(go_limits, bitboard, game_count, depth_limit, time_budget);
  hash_table.new_search();
  Iterative_Deepening(bitboard, depth_limit, time_budget);
}
