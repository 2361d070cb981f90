/*
 * Turns clock readings into a time budget for one move and tells whether an iteration has outrun
 * that budget or its hard limit.
 */
#include "search/time_policy.h"

double clock_share(double time_left, double increment, uint16_t game_count) {
  // Integer division: 41 plies leave 60 - 20 = 40 moves; beyond 81 plies the floor of 20 takes
  // over.
  int moves_left = MOVES_LEFT_AT_START - game_count / 2;
  if (moves_left < FEWEST_MOVES_LEFT) moves_left = FEWEST_MOVES_LEFT;
  return increment * INCREMENT_SHARE + time_left / moves_left;
}

double move_budget(double time) { return time != NO_TIME_BUDGET ? time / BUDGET_DIVISOR : time; }

double hard_time_limit(double budget) {
  return budget != NO_TIME_BUDGET ? HARD_LIMIT_FACTOR * budget : NO_TIME_LIMIT;
}

bool past_time_limit(double time_limit, double elapsed) {
  return time_limit > NO_TIME_LIMIT && elapsed > time_limit;
}

bool out_of_time(double budget, double elapsed, int iteration) {
  return budget != NO_TIME_BUDGET && elapsed > budget && iteration >= ITERATIONS_BEFORE_TIME_STOP;
}
