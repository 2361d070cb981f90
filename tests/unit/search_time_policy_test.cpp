// The time rules from the go line to the limit the poll cuts an iteration at.
#include <gtest/gtest.h>

#include <string>

#include "board/bitboard.h"
#include "search/iterative_deepening.h"
#include "search/search_state.h"
#include "search/time_policy.h"
#include "uci/command_loop.h"
#include "uci/go.h"

namespace {

// The budget compute_limits gives for the line, then the hard limit the driver sets for it
// (a one-iteration search of the position on the board).
void budget_and_hard_limit(const std::string& line, uint16_t count, double& budget, double& hard_limit) {
  Go_Limits limits;
  parse_go(line, limits);
  uint8_t depth_limit = 0;
  budget = NO_TIME_BUDGET;
  compute_limits(limits, bitboard, count, depth_limit, budget);
  testing::internal::CaptureStdout();
  Iterative_Deepening(bitboard, 1, budget);
  testing::internal::GetCapturedStdout();
  hard_limit = search_state.time_limit;
}

}  // namespace

TEST(TimePolicy, AnIterationIsCutAtFifteenBudgets) {
  dispatch_command("uci");
  struct Case {
    const char* position;
    const char* line;
    uint16_t count;
    double budget;
  } cases[] = {
      {"position startpos", "go movetime 3000", 0, 1.0},
      {"position startpos moves e2e4", "go wtime 1000 btime 90000 binc 1000", 1, (0.2 + 1.5) / 3},
      {"position startpos", "go wtime 300000 winc 2000", 20, (0.4 + 6) / 3},
  };
  for (const Case& c : cases) {
    dispatch_command(c.position);
    double budget, hard_limit;
    budget_and_hard_limit(c.line, c.count, budget, hard_limit);
    EXPECT_DOUBLE_EQ(budget, c.budget) << c.line;
    EXPECT_DOUBLE_EQ(hard_limit, 15 * c.budget) << c.line;
  }
  // Without a budget there is no limit: the poll cuts only at a positive one.
  dispatch_command("position startpos");
  double budget, hard_limit;
  budget_and_hard_limit("go depth 5", 0, budget, hard_limit);
  EXPECT_EQ(budget, NO_TIME_BUDGET);
  EXPECT_LE(hard_limit, 0);
}

// The poll's test against the hard limit: a go line without a budget, or with one of 0 or
// less, sets a limit that never cuts; a positive one cuts only once it is outlasted.
TEST(TimePolicy, OnlyAPositiveHardLimitCutsTheIteration) {
  dispatch_command("uci");
  dispatch_command("position startpos");
  struct Case {
    const char* line;
    double elapsed;
    bool past;
  } cases[] = {
      {"go depth 5", 1e9, false},         {"go infinite", 1e9, false},
      {"go movetime 0", 1e9, false},      {"go wtime -3000 btime -3000", 1e9, false},
      {"go movetime 3000", 15, false},    {"go movetime 3000", 15.01, true},
  };
  for (const Case& c : cases) {
    double budget, hard_limit;
    budget_and_hard_limit(c.line, 0, budget, hard_limit);
    EXPECT_EQ(past_time_limit(hard_limit, c.elapsed), c.past) << c.line << " at " << c.elapsed;
  }
  EXPECT_EQ(hard_time_limit(NO_TIME_BUDGET), NO_TIME_LIMIT);
}
