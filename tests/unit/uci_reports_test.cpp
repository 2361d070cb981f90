// Search reports: score forms, move suffixes, the root report's memory and nps.
#include <gtest/gtest.h>

#include <string>

#include "search/reports.h"
#include "search/search_state.h"

namespace {

// Checks the text the search reports print, character for character, by capturing stdout around
// each call. The moves below are packed by hand and joined into lines by line_of(), which the two
// report helpers then print. Root reports take their line as an argument, while iteration and
// bestmove reports read the global pv_table.best_line, so it must be filled first. Root reports
// also depend on the score and depth of the one before, so their calls must stay in order.
constexpr Move E2E4 = pack_move(0, MOVE_QUIET, 12, 28, PAWN);
constexpr Move E7E5 = pack_move(0, MOVE_QUIET, 52, 36, PAWN);
// Squares count from a1 = 0 along each rank, so e5 is 4 * 8 + 4 = 36. The first argument names a
// piece only in the two capturing moves.
constexpr Move E5D6 = pack_move(PAWN, MOVE_TAKING_PASSAGE, 36, 43, PAWN);
constexpr Move E7E8N = pack_move(0, MOVE_PROMOTION + KNIGHT, 52, 60, PAWN);
constexpr Move D7C8Q = pack_move(BISHOP, MOVE_CAPTURE_PROMOTION + QUEEN, 51, 58, PAWN);

PV_Line line_of(std::initializer_list<Move> moves, int32_t score) {
  PV_Line line{};
  for (Move m : moves) line.move[line.length++] = m;
  // Kept apart from the score handed to the report: a root report whose score differs in size from
  // this one prints an error block instead of the moves.
  line.score_move = score;
  return line;
}

std::string root_report(uint8_t side, const PV_Line& line, U64 nodes, uint8_t depth, int32_t score) {
  testing::internal::CaptureStdout();
  print_root_info(side, line, nodes, depth, score);
  return testing::internal::GetCapturedStdout();
}

std::string iteration_report(uint8_t colour, uint8_t depth, U64 nodes, double seconds, int32_t score,
                             uint8_t& mate_found) {
  Bitboard b{};
  b.colour_move = colour;
  testing::internal::CaptureStdout();
  print_iteration_info(b, depth, nodes, seconds, score, mate_found);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Reports, RootReportSuffixesAndItsMemoryOfTheLastReport) {
  // Differs from the first report's score of 25, so that report cannot pass for a repeat and
  // starts without an empty line.
  pv_table.last_score = 12345;
  pv_table.last_depth = 0;
  PV_Line line = line_of({E2E4, E7E5, E5D6, E7E8N}, 25);
  EXPECT_EQ(root_report(WHITE, line, 3, 4, 25),
            "info  depth 4 seldepth 4 score cp 25 nodes 3 pv e2e4  e7e5  e5d6 e7e8n \n");
  // Same score and depth: only an empty line.
  EXPECT_EQ(root_report(WHITE, line, 4, 4, 25), "\n");
  // Same score at a new depth: an empty line, then the report.
  EXPECT_EQ(root_report(WHITE, line_of({E2E4}, 25), 1, 5, 25), "\ninfo  depth 5 seldepth 1 score cp 25 nodes 1 pv e2e4  \n");
  // Black to move: the score is shown from black's side.
  EXPECT_EQ(root_report(BLACK, line_of({E7E5}, -35), 1, 5, -35), "info  depth 5 seldepth 1 score cp 35 nodes 1 pv e7e5  \n");
  // Nodes are written as the low 32 bits, signed.
  EXPECT_EQ(root_report(WHITE, line_of({}, 7), (1ull << 32) + 0xFFFFFFFFull, 6, 7),
            "info  depth 6 seldepth 0 score cp 7 nodes -1 pv \n");
}

TEST(Reports, RootReportOfALineThatDoesNotBelongToTheScore) {
  pv_table.last_score = 0;
  pv_table.last_depth = 0;
  EXPECT_EQ(root_report(WHITE, line_of({E2E4}, 30), 2, 3, -40),
            "info  depth 3 seldepth 1 score cp -40 nodes 2\n"
            "ERROR LINE \n"
            " value = -40\n"
            " PV_best_point.score_move = 30\n"
            "**********************\n"
            "  \n"
            "\n");
  // A score of opposite sign but equal size still counts as the line's own.
  EXPECT_EQ(root_report(WHITE, line_of({E2E4}, 30), 2, 4, -30), "info  depth 4 seldepth 1 score cp -30 nodes 2 pv e2e4  \n");
}

TEST(Reports, ScoreFormsAndMateFlag) {
  struct Case {
    uint8_t colour;
    int32_t score;
    // The mate number is the length of the line, not a distance worked out from the score: 900001
    // with two moves prints mate 2. Its sign follows the side to move, so -999000 for black is
    // mate 1. Scores up to and including 900000 stay in cp form.
    int length;
    const char* part;
    uint8_t mate;
  } cases[] = {
      {WHITE, 999000, 1, " score mate 1 ", 1},
      {BLACK, -999000, 1, " score mate 1 ", 1},
      {WHITE, -997000, 3, " score mate -3 ", 1},
      {WHITE, 900000, 2, " score cp 900000 ", 0},
      {WHITE, 900001, 2, " score mate 2 ", 1},
      {BLACK, -35, 1, " score cp 35 ", 0},
  };
  for (const Case& c : cases) {
    PV_Line& best = pv_table.best_line;
    best = line_of({}, c.score);
    for (int i = 0; i < c.length; ++i) best.move[best.length++] = E2E4;
    // Neither 0 nor 1, so the check below fails unless the report writes the flag in both cases.
    uint8_t mate = 7;
    std::string out = iteration_report(c.colour, 2, 100, 1.0, c.score, mate);
    EXPECT_NE(out.find(c.part), std::string::npos) << out;
    EXPECT_EQ(mate, c.mate) << out;
  }
}

TEST(Reports, IterationReportLayoutAndNps) {
  pv_table.best_line = line_of({E2E4, E7E5, D7C8Q, E7E8N, E5D6}, 25);
  uint8_t mate = 0;
  EXPECT_EQ(iteration_report(WHITE, 6, 12000, 0.01, 25, mate),
            "info  nps 1200000 depth 6 seldepth 5 score cp 25 nodes 12000 pv e2e4 e7e5 d7c8q e7e8n e5d6 \n");
  // The double 0.01 lies slightly above one hundredth, so the true quotient falls just short of
  // 1200000. Rounding to double restores it; a wider intermediate, cut to an integer, would give
  // 1199999.
  EXPECT_EQ(nodes_per_second(12000, 0.01), 1200000);  // exact in true double arithmetic
  EXPECT_EQ(nodes_per_second(250000, 1.0), 250000);
  // A speed beyond INT32_MAX gives INT32_MIN, unlike the node count in root reports, which keeps
  // its low 32 bits.
  EXPECT_EQ(nodes_per_second(3000000000ull, 1.0), INT32_MIN);
}

TEST(Reports, CurrmoveHasNoSuffixBestmoveHasTheLetter) {
  Move_List list{};
  list.moves[0] = E7E8N;
  list.end_list = list.end_captures = 1;
  testing::internal::CaptureStdout();
  print_currmove(list, 0, 3, 9);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info currmove e7e8 currmovenumber 3 depth 9\n");

  pv_table.best_line = line_of({E7E8N}, 0);
  testing::internal::CaptureStdout();
  print_bestmove(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bestmove e7e8n\n");
  // No move to offer: the null move, whatever best_line still holds.
  testing::internal::CaptureStdout();
  print_bestmove(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bestmove 0000\n");
}

TEST(SearchTimer, ElapsedTimeIsAtLeastAHundredth) {
  search_timer.start_clock = 1000;
  // Only the difference between the clocks matters. These 4 ms are raised to 0.01 s, which keeps
  // the result fit to divide by.
  search_timer.end_clock = 1000 + CLOCKS_PER_SEC / 250;  // 0.004 s
  EXPECT_EQ(elapsed_seconds(), 0.01);
  search_timer.end_clock = 1000 + 2 * CLOCKS_PER_SEC;
  EXPECT_EQ(elapsed_seconds(), 2.0);
}
