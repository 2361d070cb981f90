/*
 * Counts legal move paths by a depth-first walk in which the white and black functions call each
 * other, one ply deeper each time. Each node generates pseudo-legal moves into its own list, then
 * makes, tests and unmakes them one by one on the single shared board. Undo records go into the
 * shared undo_stack at the node's ply, so a child must use a higher ply than its parent. The
 * divide functions do the same at the root but keep one count for each legal move.
 */
#include "board/perft.h"

#include "board/attacks.h"
#include "board/movegen.h"

uint64_t perft_white(Bitboard& b, int depth, uint8_t ply) {
  Move_List list;
  generate_captures_white(list, b);
  generate_quiet_white(list, b);
  // Taken once, before any move is made, because it describes the node's own position;
  // king_test_needed then decides for each move whether the full check test must run.
  const U64 exposure = king_exposure_white(b);
  uint64_t nodes = 0;
  for (int i = 0; i < list.end_list; ++i) {
    make_move_white(undo_stack, b, i, ply, list);
    // The king test reads the board after the move, so it has to follow make. An illegal move adds
    // nothing but still reaches the unmake below, which restores the board for the next move.
    if (!(king_test_needed(exposure, list.moves[i]) && king_check_white(b)))
      nodes += depth <= 1 ? 1 : perft_black(b, depth - 1, static_cast<uint8_t>(ply + 1));
    unmake_move_white(undo_stack, b, i, ply, list);
  }
  return nodes;
}

uint64_t perft_black(Bitboard& b, int depth, uint8_t ply) {
  Move_List list;
  generate_captures_black(list, b);
  generate_quiet_black(list, b);
  const U64 exposure = king_exposure_black(b);
  uint64_t nodes = 0;
  for (int i = 0; i < list.end_list; ++i) {
    make_move_black(undo_stack, b, i, ply, list);
    if (!(king_test_needed(exposure, list.moves[i]) && king_check_black(b)))
      nodes += depth <= 1 ? 1 : perft_white(b, depth - 1, static_cast<uint8_t>(ply + 1));
    unmake_move_black(undo_stack, b, i, ply, list);
  }
  return nodes;
}

void perft_divide_white(Bitboard& b, int depth, Perft_Division& out) {
  Move_List list;
  generate_captures_white(list, b);
  generate_quiet_white(list, b);
  const U64 exposure = king_exposure_white(b);
  out.count = 0;
  for (int i = 0; i < list.end_list; ++i) {
    make_move_white(undo_stack, b, i, 0, list);
    if (!(king_test_needed(exposure, list.moves[i]) && king_check_white(b))) {
      out.moves[out.count] = list.moves[i];
      // count advances only for legal moves, so moves and nodes stay parallel and the nodes add up
      // to perft at the same depth.
      out.nodes[out.count++] = depth <= 1 ? 1 : perft_black(b, depth - 1, 1);
    }
    unmake_move_white(undo_stack, b, i, 0, list);
  }
}

void perft_divide_black(Bitboard& b, int depth, Perft_Division& out) {
  Move_List list;
  generate_captures_black(list, b);
  generate_quiet_black(list, b);
  const U64 exposure = king_exposure_black(b);
  out.count = 0;
  for (int i = 0; i < list.end_list; ++i) {
    make_move_black(undo_stack, b, i, 0, list);
    if (!(king_test_needed(exposure, list.moves[i]) && king_check_black(b))) {
      out.moves[out.count] = list.moves[i];
      out.nodes[out.count++] = depth <= 1 ? 1 : perft_white(b, depth - 1, 1);
    }
    unmake_move_black(undo_stack, b, i, 0, list);
  }
}

void perft_divide(Bitboard& b, int depth, Perft_Division& out) {
  if (b.colour_move == WHITE)
    perft_divide_white(b, depth, out);
  else
    perft_divide_black(b, depth, out);
}

uint64_t perft(Bitboard& b, int depth) {
  // The colour functions treat depth 0 like depth 1 and would count the legal moves, so the single
  // leaf is answered here.
  if (depth == 0) return 1;
  return b.colour_move == WHITE ? perft_white(b, depth, 0) : perft_black(b, depth, 0);
}
