// The time policy: what share of the clock a move may take, the hard limit that cuts an
// iteration, and when the deepening stops for time. Times in seconds.
#pragma once
#include <cstdint>

// No time rule applies: the go line gave a depth, infinite, or a budget that came out as this.
constexpr double NO_TIME_BUDGET = -1;

// The moves still to play are guessed from the plies played: this many at the start, one
// fewer every two plies, never fewer than FEWEST_MOVES_LEFT.
constexpr int MOVES_LEFT_AT_START = 60;
constexpr int FEWEST_MOVES_LEFT = 20;
// A move may spend this share of its increment on top of its part of the clock.
constexpr double INCREMENT_SHARE = 0.2;
// Every budget, the clock's and movetime's, is this part of the time: the iteration that
// overruns it still runs to its end.
constexpr double BUDGET_DIVISOR = 3;
// An iteration that has run this many budgets is cut by the next poll (search/input_poll.cpp).
constexpr double HARD_LIMIT_FACTOR = 15;
// Deepening stops after the first iteration that outlasted the budget, from this one on.
constexpr int ITERATIONS_BEFORE_TIME_STOP = 4;

// The clock's part for one move, before the divisor: the mover's time left and increment,
// game_count plies into the game.
double clock_share(double time_left, double increment, uint16_t game_count);
// The budget from a clock share or a movetime (NO_TIME_BUDGET stays as it is).
double move_budget(double time);
// A hard limit of this or less cuts nothing: the one for NO_TIME_BUDGET, and the one a
// budget of 0 or less (a movetime or a clock of 0 or less) comes to.
constexpr double NO_TIME_LIMIT = 0;
// The running iteration's hard limit for a budget.
double hard_time_limit(double budget);
// Has the running iteration, `elapsed` seconds long, outlasted its hard limit?
bool past_time_limit(double time_limit, double elapsed);
// After an iteration (1 = the first) that took `elapsed`: is the deepening over for time?
bool out_of_time(double budget, double elapsed, int iteration);
