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

// The whole way from the position and go lines: the plies the position line played reach
// the clock rule, and clocks under a second give a positive limit. Each line ends in a
// mated root, so the search is over at once and leaves the limit it was given.
TEST(TimePolicy, TheGoLineTakesThePliesPlayedAndClocksUnderASecond) {
  dispatch_command("uci");
  // Rook and king shuffle for four plies a cycle, then the rook mates black.
  const auto black_mated = [](int cycles) {
    std::string line = "position fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1 moves";
    for (int i = 0; i < cycles; ++i) line += " a1a2 h8g8 a2a1 g8h8";
    return line + " a1a8";
  };
  const struct Case {
    std::string position;
    const char* go;
    double budget;
  } cases[] = {
      {"position fen r7/8/8/8/8/6k1/8/7K b - - 0 1 moves a8a1", "go wtime 800 btime 60000", 0.8 / 60 / 3},
      {black_mated(0), "go wtime 60000 btime 800", 0.8 / 60 / 3},                 // 1 ply: 60 moves to go
      {black_mated(10), "go wtime 60000 btime 800", 0.8 / 40 / 3},                // 41 plies: 40
      {black_mated(25), "go wtime 60000 btime 800 binc 50", (0.01 + 0.8 / 20) / 3},  // 101: the fewest, 20
  };
  for (const Case& c : cases) {
    dispatch_command(c.position);
    testing::internal::CaptureStdout();
    dispatch_command(c.go);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bestmove 0000\n"), std::string::npos) << c.position << ": not a mated root";
    EXPECT_DOUBLE_EQ(search_state.time_limit, 15 * c.budget) << c.position << "; " << c.go;
  }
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
