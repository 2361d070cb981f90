// Alpha-beta and quiescence nodes called directly: repetition, the stop flag, mate scores
// and the ply edge where the per-ply arrays end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "hash/hash.h"
#include "search/ordering.h"
#include "search/search.h"
#include "uci/position.h"

namespace {

// Sets up a game as the position command and the driver would before a search.
void prepare(const std::string& position_line) {
  init_zobrist_keys();
  if (!hash_table.p_hash_moves) hash_table.allocate_hash(1);
  hash_table.clear_hash();
  hash_table.age = 1;
  position_command(position_line);
  bitboard.value_white_material = material_sum(bitboard.white_piece);
  bitboard.value_black_material = material_sum(bitboard.black_piece);
  compute_hash_key(bitboard);
  for (int p = 1; p < KEY_PATH_SIZE; ++p) key_path[p] = static_cast<U64>(p);
  key_path[0] = bitboard.hash_key;
  search_state = Search_State{};
  search_state.null_move = 1;
  std::memset(killer_1, 0, sizeof killer_1);
  std::memset(killer_2, 0, sizeof killer_2);
  std::memset(history_white, 0, sizeof history_white);
  std::memset(history_black, 0, sizeof history_black);
}

constexpr int32_t INF = INFINITE_SCORE;

}  // namespace

TEST(Search, GamePositionRepeatedAtPlyOneScoresZero) {
  // Rook up for white; after black's Kd8-e8 the game's first position stands again.
  prepare("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1");
  ASSERT_EQ(game_count, 3);
  Move_List list;
  generate_captures_black(list, bitboard);
  generate_quiet_black(list, bitboard);
  int back = -1;
  for (int i = 0; i < list.end_list; ++i)
    if (move_from(list.moves[i]) == 59 && move_to(list.moves[i]) == 60) back = i;
  ASSERT_GE(back, 0);
  make_move_black(undo_stack, bitboard, back, 0, list);
  update_hash_key(bitboard, BLACK, list.moves[back], undo_stack[0]);
  key_path[1] = bitboard.hash_key;
  pv_table.path[0] = list.moves[back];
  ASSERT_EQ(bitboard.hash_key, game_keys[0]);

  EXPECT_EQ(Alpha_Beta_White(search_state, bitboard, -INF, INF, 4, 1, MOVE_QUIET, 1, 0, 0), 0);
  EXPECT_EQ(pv_table.best_line.length, 1);
  EXPECT_EQ(pv_table.best_line.score_move, 0);
  // With a shorter game the test does not reach back that far: the rook counts again.
  game_count = 2;
  EXPECT_GT(Alpha_Beta_White(search_state, bitboard, -INF, INF, 4, 1, MOVE_QUIET, 1, 0, 0), 400);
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
