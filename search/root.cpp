#include <cstdio>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "diag/checks.h"
#include "hash/hash.h"
#include "search/ordering.h"
#include "search/reports.h"
#include "search/search.h"

PV_Line PV_best_point;

namespace {

// The root places no killers.
void order_root_moves(Move_List& list, const Bitboard& b) {
  sort_section(list, 0, list.end_captures);
  sort_section(list, list.end_captures, list.end_list);
  hash_table.look_hash_move(b.hash_key, list);
}

}  // namespace

int32_t Root_White(Root_Info& info, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth) {
  Search_State& state = search_state;
  if (state.stop == 1) return 0;
  Move_List list;
  generate_captures_white(list, b);
  generate_quiet_white(list, b);
  order_root_moves(list, b);
  const Bitboard test = b;

  state.null_move = 1;
  const U64 key = b.hash_key;
  int32_t best = -INFINITE_SCORE;
  int best_index = 0;
  uint8_t raised = 0, legal = 0, number = 1;
  for (int i = 0; i < list.end_list; ++i) {
    Move move = list.moves[i];
    make_move_white(undo_stack, b, i, 0, list);
    ++state.moves_made;
    if (king_check_white(b)) {
      unmake_move_white(undo_stack, b, i, 0, list);
      continue;
    }
    ++info.nodes;
    print_currmove(list, i, number, depth);
    pv_table.path[0] = move;
    update_hash_key(b, WHITE, move, undo_stack[0]);
    key_path[1] = b.hash_key;

    uint8_t d = depth, chk = 0;
    if (king_check_black(b)) {
      d = static_cast<uint8_t>(depth + 1);
      chk = 1;
    }
    const int32_t kind = static_cast<int32_t>(move_kind(move));
    int32_t s;
    if (i == 0) {
      s = Alpha_Beta_Black(state, b, alpha, beta, d, 1, kind, 1, chk, 0);
    } else {
      s = Alpha_Beta_Black(state, b, alpha, alpha + 1, d, 1, kind, 0, chk, 0);
      if (s > alpha) s = Alpha_Beta_Black(state, b, alpha, beta, d, 1, kind, 1, chk, 0);
    }
    unmake_move_white(undo_stack, b, i, 0, list);
    b.hash_key = key;
    // A result computed after the stop came up rests on white nodes that returned 0 at once:
    // the move being searched does not count, and no further move is searched.
    if (state.stop == 1) break;

    if (s > best) {
      best = s;
      best_index = i;
      info.best_from = static_cast<uint8_t>(move_from(move));
      info.best_to = static_cast<uint8_t>(move_to(move));
      if (s > alpha) {
        alpha = s;
        save_line(PV_best_point);
        if (s != PV_best_point.score_move) std::fputs("ERROR white value \n", stdout);
        raised = 1;
      }
    }
    ++number;
    print_root_info(WHITE, PV_best_point, info.nodes, depth, best);
    info.finished = 1;
    legal = 1;
  }
  Test_Bitboard(test, b);

  if (legal == 1) {
    if (raised == 1) put_back_line(PV_best_point);
    // The move is what the next iteration needs. The probes read an exact score as they
    // read a fail-low one, so the root's flag changes nothing there.
    if (state.stop == 0)
      hash_table.save_best_hash_move(static_cast<uint8_t>(best_index), key, list, best, BOUND_FAIL_LOW, 0, depth);
    return best;
  }
  if (state.stop == 1) return 0;  // no root move finished: the driver keeps the previous iteration
  int32_t score = king_check_white(b) ? mated_in(0) : 0;
  finish_line(0, score);
  return score;
}

int32_t Root_Black(Root_Info& info, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth) {
  Search_State& state = search_state;
  if (state.stop == 1) return 0;
  Move_List list;
  generate_captures_black(list, b);
  generate_quiet_black(list, b);
  order_root_moves(list, b);
  const Bitboard test = b;

  state.null_move = 1;
  const U64 key = b.hash_key;
  int32_t best = INFINITE_SCORE;
  int best_index = 0;
  uint8_t raised = 0, legal = 0, number = 1;
  for (int i = 0; i < list.end_list; ++i) {
    Move move = list.moves[i];
    make_move_black(undo_stack, b, i, 0, list);
    ++state.moves_made;
    if (king_check_black(b)) {
      unmake_move_black(undo_stack, b, i, 0, list);
      continue;
    }
    ++info.nodes;
    print_currmove(list, i, number, depth);
    pv_table.path[0] = move;
    update_hash_key(b, BLACK, move, undo_stack[0]);
    key_path[1] = b.hash_key;

    uint8_t d = depth, chk = 0;
    if (king_check_white(b)) {
      d = static_cast<uint8_t>(depth + 1);
      chk = 1;
    }
    const int32_t kind = static_cast<int32_t>(move_kind(move));
    int32_t s;
    if (i == 0) {
      s = Alpha_Beta_White(state, b, alpha, beta, d, 1, kind, 1, chk, 0);
    } else {
      s = Alpha_Beta_White(state, b, beta - 1, beta, d, 1, kind, 0, chk, 0);
      if (s < beta) s = Alpha_Beta_White(state, b, alpha, beta, d, 1, kind, 1, chk, 0);
    }
    unmake_move_black(undo_stack, b, i, 0, list);
    b.hash_key = key;
    // A result computed after the stop came up rests on white nodes that returned 0 at once:
    // the move being searched does not count, and no further move is searched.
    if (state.stop == 1) break;

    if (s < best) {
      best = s;
      best_index = i;
      info.best_from = static_cast<uint8_t>(move_from(move));
      info.best_to = static_cast<uint8_t>(move_to(move));
      if (s < beta) {
        beta = s;
        save_line(PV_best_point);
        if (s != PV_best_point.score_move) std::fputs("ERROR black value \n", stdout);
        raised = 1;
      }
    }
    ++number;
    print_root_info(BLACK, PV_best_point, info.nodes, depth, best);
    info.finished = 1;
    legal = 1;
  }
  Test_Bitboard(test, b);

  if (legal == 1) {
    if (raised == 1) put_back_line(PV_best_point);
    if (state.stop == 0)  // the move for the next iteration, as in Root_White
      hash_table.save_best_hash_move(static_cast<uint8_t>(best_index), key, list, best, BOUND_FAIL_LOW, 0, depth);
    return best;
  }
  if (state.stop == 1) return 0;  // no root move finished: the driver keeps the previous iteration
  int32_t score = king_check_black(b) ? mate_in(0) : 0;
  finish_line(0, score);
  return score;
}

Move First_Legal_White(Bitboard& b) {
  Move_List list;
  generate_captures_white(list, b);
  generate_quiet_white(list, b);
  for (int i = 0; i < list.end_list; ++i) {
    make_move_white(undo_stack, b, i, 0, list);
    const bool illegal = king_check_white(b);
    unmake_move_white(undo_stack, b, i, 0, list);
    if (!illegal) return list.moves[i];
  }
  return 0;
}

Move First_Legal_Black(Bitboard& b) {
  Move_List list;
  generate_captures_black(list, b);
  generate_quiet_black(list, b);
  for (int i = 0; i < list.end_list; ++i) {
    make_move_black(undo_stack, b, i, 0, list);
    const bool illegal = king_check_black(b);
    unmake_move_black(undo_stack, b, i, 0, list);
    if (!illegal) return list.moves[i];
  }
  return 0;
}
