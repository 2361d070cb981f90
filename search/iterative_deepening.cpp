#include "board/minor_squares.h"
#include "search/iterative_deepening.h"

#include <cstring>

#include "board/zobrist.h"
#include "diag/checks.h"
#include "search/ordering.h"
#include "search/reports.h"
#include "search/search.h"
#include "search/time_policy.h"

namespace {

// Makes the first legal root move the whole line; 0 when the root has none.
uint8_t play_first_legal_move(Bitboard& b) {
  Move m = b.colour_move == WHITE ? First_Legal_White(b) : First_Legal_Black(b);
  if (m == 0) return 0;
  PV_Line& line = pv_table.best_line;
  line.move[0] = m;
  line.length = 1;
  line.score_move = 0;
  root_info.best_from = static_cast<uint8_t>(move_from(m));
  root_info.best_to = static_cast<uint8_t>(move_to(m));
  return 1;
}

}  // namespace

void prepare_search(Bitboard& b) {
  Search_State& state = search_state;
  b.value_white_material = material_sum(b.white_piece);
  b.value_black_material = material_sum(b.black_piece);
  b.value_minor_squares = minor_square_sum(b);
  compute_hash_key(b);
  // Entries below the line being searched hold their own index, which no real key is in
  // practice: the repetition test never takes an unwritten entry for a position.
  for (int p = 1; p < KEY_PATH_SIZE; ++p) key_path[p] = static_cast<U64>(p);
  key_path[0] = b.hash_key;
  state.poll_count = 0;
  state.stop = 0;
  state.quiescence_poll_count = 0;
  std::memset(history_white, 0, sizeof history_white);
  std::memset(history_black, 0, sizeof history_black);
}

void Iterative_Deepening(Bitboard& b, uint8_t depth_limit, double time_budget) {
  Search_State& state = search_state;
  open_trace_file();
  state.time_limit = hard_time_limit(time_budget);
  prepare_search(b);
  const int32_t balance = static_cast<int32_t>(b.value_white_material) - static_cast<int32_t>(b.value_black_material);
  const U64 key = b.hash_key;

  uint8_t mate_found = 0;
  uint8_t have_move = 0;  // best_line starts with a move of this search
  if (depth_limit > 0) {
    for (int j = 1;; ++j) {
      if (mate_found == 1 || j > MAX_DEPTH || state.stop == 1) break;
      std::memset(killer_1, 0, sizeof killer_1);
      std::memset(killer_2, 0, sizeof killer_2);
      root_info.nodes = 0;
      root_info.finished = 0;
      state.nodes = 0;
      timer_start();
      const PV_Line previous = pv_table.best_line;
      const uint8_t depth = static_cast<uint8_t>(j);
      int32_t score = b.colour_move == WHITE ? Root_White(root_info, b, -INFINITE_SCORE, INFINITE_SCORE, depth)
                                         : Root_Black(root_info, b, -INFINITE_SCORE, INFINITE_SCORE, depth);
      timer_stop();
      double elapsed = elapsed_seconds();
      U64 total = root_info.nodes + state.nodes;
      state.iteration_nodes += total;
      Test_Deepening(b, balance, key);
      if (state.stop == 1 && root_info.finished == 0) {
        // Cut short before a single root move was finished: the previous iteration stands,
        // and without one the first legal move is all there is to play.
        pv_table.best_line = previous;
        if (j == 1) have_move = play_first_legal_move(b);
        break;
      }
      if (root_info.finished == 1) have_move = 1;
      print_iteration_info(b, depth, total, elapsed, score, mate_found);
      if (out_of_time(time_budget, elapsed, j)) break;
      if (j + 1 > depth_limit) break;
    }
  }
  print_bestmove(have_move);
  Test_Best_Move(b, key, root_info.best_from, root_info.best_to, pv_table.best_line.move[0]);
  close_trace_file();
}
