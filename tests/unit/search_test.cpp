// Alpha-beta and quiescence nodes called directly: repetition, the stop flag, mate scores
// and the ply edge where the per-ply arrays end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "eval/eval.h"
#include "hash/hash.h"
#include "search/iterative_deepening.h"
#include "search/ordering.h"
#include "search/search.h"
#include "uci/command_loop.h"
#include "uci/position.h"

namespace {

// Sets up a game as the position command and the driver would before a search.
void prepare(const std::string& position_line) {
  init_zobrist_keys();
  if (!hash_table.entries()) hash_table.allocate_hash(1);
  hash_table.new_game();
  hash_table.new_search();
  position_command(position_line);
  search_state = Search_State{};
  prepare_search(bitboard);
  // What the root and each iteration set up before the first node.
  search_state.null_move = 1;
  std::memset(killer_1, 0, sizeof killer_1);
  std::memset(killer_2, 0, sizeof killer_2);
}

constexpr int32_t INF = INFINITE_SCORE;

// Makes the move from-to of the side to move at `ply` as a search node would.
void play(int from, int to, uint8_t ply) {
  Move_List list;
  const bool white = bitboard.colour_move == WHITE;
  if (white) {
    generate_captures_white(list, bitboard);
    generate_quiet_white(list, bitboard);
  } else {
    generate_captures_black(list, bitboard);
    generate_quiet_black(list, bitboard);
  }
  int i = 0;
  while (i < list.end_list && !(move_from(list.moves[i]) == unsigned(from) && move_to(list.moves[i]) == unsigned(to))) ++i;
  ASSERT_LT(i, list.end_list);
  if (white)
    make_move_white(undo_stack, bitboard, i, ply, list);
  else
    make_move_black(undo_stack, bitboard, i, ply, list);
  update_hash_key(bitboard, white ? WHITE : BLACK, list.moves[i], undo_stack[ply]);
  key_path[ply + 1] = bitboard.hash_key;
  pv_table.path[ply] = list.moves[i];
}

}  // namespace

TEST(Search, GamePositionRepeatedAtPliesOneToThreeScoresZero) {
  // A rook up for white; the line below the root comes back to the game's first position,
  // which stands four plies back through game_keys.
  struct Case {
    const char* game;
    int line[3][2];  // from, to of each move below the root
    uint8_t ply;
  } cases[] = {
      {"position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1", {{59, 60}}, 1},
      {"position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2", {{60, 59}, {8, 0}, {59, 60}}, 3},
  };
  for (const Case& c : cases) {
    prepare(c.game);
    for (uint8_t p = 0; p < c.ply; ++p) play(c.line[p][0], c.line[p][1], p);
    ASSERT_EQ(bitboard.hash_key, game_keys[0]) << c.game;
    EXPECT_EQ(Alpha_Beta_White(search_state, bitboard, -INF, INF, 6, c.ply, MOVE_QUIET, 1, 0, 0), 0) << c.game;
    EXPECT_EQ(pv_table.best_line.length, c.ply);
    EXPECT_EQ(pv_table.best_line.score_move, 0);
    // With a game one move shorter the test does not reach back that far: the rook counts again.
    --game_count;
    EXPECT_GT(Alpha_Beta_White(search_state, bitboard, -INF, INF, 6, c.ply, MOVE_QUIET, 1, 0, 0), 400) << c.game;
  }
}

TEST(Search, LinePositionRepeatedFourPliesBackScoresZero) {
  prepare("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  key_path[4] = key_path[0];  // the line came back to the root position
  EXPECT_EQ(Alpha_Beta_White(search_state, bitboard, -INF, INF, 8, 4, MOVE_QUIET, 1, 0, 0), 0);
  EXPECT_EQ(pv_table.best_line.length, 4);
  EXPECT_EQ(pv_table.best_line.score_move, 0);
  // Two plies back is not a repetition for this test, and ply 2 only looks at the game.
  key_path[4] = 4;
  key_path[2] = bitboard.hash_key;
  EXPECT_NE(Alpha_Beta_White(search_state, bitboard, -INF, INF, 6, 2, MOVE_QUIET, 1, 0, 0), 0);
}

TEST(Search, StoppedWhiteNodesReturnZeroUntouchedBlackNodesStillSearch) {
  prepare("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  search_state.stop = 1;
  search_state.poll_count = 1234;
  Bitboard before = bitboard;
  EXPECT_EQ(Alpha_Beta_White(search_state, bitboard, -INF, INF, 3, 1, MOVE_QUIET, 1, 0, 0), 0);
  EXPECT_EQ(search_state.poll_count, 1234);
  EXPECT_EQ(std::memcmp(&before, &bitboard, sizeof before), 0);

  prepare("position fen 4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  search_state.stop = 1;
  // Its white children return 0 at once, so the black node's result is 0, but it searched.
  EXPECT_EQ(Alpha_Beta_Black(search_state, bitboard, -INF, INF, 3, 1, MOVE_QUIET, 1, 0, 0), 0);
  EXPECT_GT(search_state.nodes, 0u);
  // Quiescence nodes stand pat at once while stop is set.
  EXPECT_GT(Quiescence_Black(bitboard, -INF, INF, 1, 0), 500);
}

TEST(Search, NoLegalMoveScoresMateByPlyOrStalemate) {
  struct Case {
    const char* position;
    bool white;
    uint8_t ply;
    int32_t score;
  } cases[] = {
      {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", false, 1, 999000},
      {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", false, 3, 997000},
      {"position fen 6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1", true, 1, -999000},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, 1, 0},
  };
  for (const Case& c : cases) {
    prepare(c.position);
    key_path[c.ply] = bitboard.hash_key;
    int32_t s = c.white ? Alpha_Beta_White(search_state, bitboard, -INF, INF, 4, c.ply, MOVE_QUIET, 1, 1, 0)
                        : Alpha_Beta_Black(search_state, bitboard, -INF, INF, 4, c.ply, MOVE_QUIET, 1, 1, 0);
    EXPECT_EQ(s, c.score) << c.position << " ply " << int(c.ply);
    EXPECT_EQ(pv_table.best_line.length, c.ply);
  }
}

TEST(Search, NodesAtTheLastPlyAreLeavesInsideEveryArray) {
  // A line extended by checks far beyond the root depth: the node at the edge is scored
  // statically and every ply-indexed array stays in bounds (checked by the sanitizer build).
  prepare("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const int32_t static_value = static_score(bitboard);
  EXPECT_EQ(Alpha_Beta_White(search_state, bitboard, -INF, INF, 150, MAX_PLY, MOVE_QUIET, 1, 0, 0), static_value);
  EXPECT_EQ(pv_table.best_line.length, MAX_PLY);
  EXPECT_EQ(Quiescence_Black(bitboard, -INF, INF, MAX_PLY, 1), static_value);
  // One ply before the edge the node searches its moves, and their replies are leaves.
  key_path[MAX_PLY - 1] = bitboard.hash_key;
  int32_t s = Alpha_Beta_White(search_state, bitboard, -INF, INF, 150, MAX_PLY - 1, MOVE_QUIET, 1, 0, 0);
  EXPECT_GT(s, 400);
  EXPECT_LE(pv_table.best_line.length, PV_MOVES);
  prepare("position fen 4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  key_path[MAX_PLY - 1] = bitboard.hash_key;
  EXPECT_GT(Alpha_Beta_Black(search_state, bitboard, -INF, INF, 150, MAX_PLY - 1, MOVE_QUIET, 1, 0, 0), 400);
}

TEST(Search, AStopInTheIterationLeavesTheTableAsItWasAtTheStop) {
  prepare("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  testing::internal::CaptureStdout();
  Root_White(root_info, bitboard, -INF, INF, 3);  // a finished iteration fills the table
  const size_t bytes = hash_table.entry_count() * sizeof(Hash_Entry);
  std::string before(reinterpret_cast<const char*>(hash_table.entries()), bytes);
  // The next iteration's first white node polls and finds the time limit passed; nothing is
  // stored before that node, so the table then is the table now.
  search_state.poll_count = 50001;
  search_state.time_limit = 1e-9;
  root_info.finished = 0;
  timer_start();
  EXPECT_EQ(Root_White(root_info, bitboard, -INF, INF, 5), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(search_state.stop, 1);
  EXPECT_EQ(root_info.finished, 0);
  EXPECT_TRUE(std::memcmp(before.data(), hash_table.entries(), bytes) == 0);
}

TEST(TableThroughCommands, UcinewgameEmptiesEverySlotUpToTheMask) {
  prepare("position startpos");
  Move_List list;
  generate_moves(list, bitboard);
  const U64 last = hash_table.entry_count() - 1;
  for (U64 key : {(U64(1) << 32) | last, U64(3) << 32}) hash_table.save_best_hash_move(0, key, list, 5, BOUND_EXACT, 0, 2);
  ASSERT_NE(hash_table.entries()[last].key_move, 0u);
  ASSERT_NE(hash_table.entries()[0].key_score, 0u);
  dispatch_command("ucinewgame");
  EXPECT_EQ(hash_table.entries()[last].key_move, 0u);
  EXPECT_EQ(hash_table.entries()[last].key_score, 0u);
  EXPECT_EQ(hash_table.entries()[0].key_move, 0u);
  EXPECT_EQ(hash_table.entries()[0].key_score, 0u);
  EXPECT_EQ(hash_table.current_age(), 0);
}

TEST(TableThroughCommands, EachGoAdvancesTheAgeAndThe252ndWrapsToOne) {
  prepare("position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  dispatch_command("ucinewgame");
  // The root stores its result with the age of its search.
  const Hash_Entry& root = hash_table.entries()[bitboard.hash_key & (hash_table.entry_count() - 1)];
  for (int n = 1; n <= 252; ++n) {
    testing::internal::CaptureStdout();
    dispatch_command("go depth 1");
    testing::internal::GetCapturedStdout();
    if (n == 1 || n == 251 || n == 252) {
      const int age = n == 252 ? 1 : n;
      EXPECT_EQ(hash_table.current_age(), age) << "after go " << n;
      EXPECT_EQ(root.age_score, age) << "after go " << n;
      EXPECT_EQ(root.age_move, age) << "after go " << n;
    }
  }
}
