#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/input_poll.h"
#include "search/ordering.h"
#include "search/search.h"

namespace {
// Holds the opponent's occupancy while the generator runs; empty again before any move.
U64 save_slot;

// Target pruning: a stand-pat value this far below alpha (white; above beta for black)
// stops capturing pawns, then also knights and bishops, then also rooks.
constexpr int32_t PRUNE_PAWNS = 160, PRUNE_MINORS = 500, PRUNE_ROOKS = 700;
}  // namespace

// Shared entry of both colours: the stop test, the safety poll and the leaf cases. Returns
// true when the node ends at once with its stand-pat value.
static inline bool quiescence_leaf(const Bitboard& b, uint8_t ply, uint8_t pv, int32_t& sp) {
  sp = static_score(b);
  // Only white alpha-beta nodes return at once on a stop; a quiescence explosion below one
  // would otherwise run on for hours after it. Its result is not used anyway.
  if (search_state.stop == 1) return true;
  if (++search_state.quiescence_poll_count >= QUIESCENCE_POLL_INTERVAL) safety_poll(search_state);
  if (ply >= MAX_PLY) {
    if (pv == 1) finish_line(ply, sp);
    return true;
  }
  return false;
}

int32_t Quiescence_White(Bitboard& b, int32_t alpha, int32_t beta, uint8_t ply, uint8_t pv) {
  // Stand pat; the shared entry also polls and ends the line at MAX_PLY.
  int32_t sp;
  if (quiescence_leaf(b, ply, pv, sp)) return sp;
  uint8_t raised = 0;
  if (sp > alpha) {
    if (sp >= beta) return sp;
    alpha = sp;
    raised = 1;
  }

  // Target pruning; the pruned node's stand-pat value is raised by the pawn margin.
  save_slot = b.all_black_piece;
  int32_t base = sp;
  if (sp < alpha - PRUNE_PAWNS) {
    b.all_black_piece &= ~b.black_piece[PAWN];
    if (sp < alpha - PRUNE_MINORS) b.all_black_piece &= ~(b.black_piece[KNIGHT] | b.black_piece[BISHOP]);
    if (sp < alpha - PRUNE_ROOKS) b.all_black_piece &= ~b.black_piece[ROOK];
    base = sp + PRUNE_PAWNS;
  }
  // Captures, sorted.
  Move_List list;
  generate_captures_white(list, b);
  b.all_black_piece = save_slot;

  // Capture loop, without a legality test: taking the king scores as a mate.
  PV_Line line;
  int32_t best = base;
  for (int i = 0; i < list.end_captures; ++i) {
    // The exchange sort one step per capture tried: the same order, never sorting the rest.
    sort_step(list, i, list.end_captures);
    Move move = list.moves[i];
    make_move_white(undo_stack, b, i, ply, list);
    ++search_state.moves_made;
    if (pv == 1) pv_table.path[ply] = move;
    if (move_captured(move) == KING) {
      int32_t s = mate_in(ply);
      unmake_move_white(undo_stack, b, i, ply, list);
      if (pv == 1) finish_line(ply, s);
      return s;
    }
    int32_t s = Quiescence_Black(b, alpha, beta, static_cast<uint8_t>(ply + 1), pv);
    unmake_move_white(undo_stack, b, i, ply, list);
    if (s > best) {
      if (s > alpha) {
        if (s >= beta) return s;
        alpha = s;
        if (pv == 1) save_line(line);
        raised = 1;
      }
      best = s;
    }
  }
  // A raised bound leaves its line: the stand-pat value's, or the best capture's.
  if (raised == 0) return best;
  if (best == base) {
    if (pv == 1) finish_line(ply, base);
  } else if (pv == 1) {
    put_back_line(line);
  }
  return best;
}

int32_t Quiescence_Black(Bitboard& b, int32_t alpha, int32_t beta, uint8_t ply, uint8_t pv) {
  // Stand pat; the shared entry also polls and ends the line at MAX_PLY.
  int32_t sp;
  if (quiescence_leaf(b, ply, pv, sp)) return sp;
  uint8_t raised = 0;
  if (sp < beta) {
    if (sp <= alpha) return sp;
    beta = sp;
    raised = 1;
  }

  // Target pruning; the pruned node's stand-pat value is lowered by the pawn margin.
  save_slot = b.all_white_piece;
  int32_t base = sp;
  if (sp > beta + PRUNE_PAWNS) {
    b.all_white_piece &= ~b.white_piece[PAWN];
    if (sp > beta + PRUNE_MINORS) b.all_white_piece &= ~(b.white_piece[KNIGHT] | b.white_piece[BISHOP]);
    if (sp > beta + PRUNE_ROOKS) b.all_white_piece &= ~b.white_piece[ROOK];
    base = sp - PRUNE_PAWNS;
  }
  // Captures, sorted.
  Move_List list;
  generate_captures_black(list, b);
  b.all_white_piece = save_slot;

  // Capture loop, without a legality test: taking the king scores as a mate.
  PV_Line line;
  int32_t best = base;
  for (int i = 0; i < list.end_captures; ++i) {
    // The exchange sort one step per capture tried: the same order, never sorting the rest.
    sort_step(list, i, list.end_captures);
    Move move = list.moves[i];
    make_move_black(undo_stack, b, i, ply, list);
    ++search_state.moves_made;
    if (pv == 1) pv_table.path[ply] = move;
    if (move_captured(move) == KING) {
      int32_t s = mated_in(ply);
      unmake_move_black(undo_stack, b, i, ply, list);
      if (pv == 1) finish_line(ply, s);
      return s;
    }
    int32_t s = Quiescence_White(b, alpha, beta, static_cast<uint8_t>(ply + 1), pv);
    unmake_move_black(undo_stack, b, i, ply, list);
    if (s < best) {
      if (s < beta) {
        if (s <= alpha) return s;
        beta = s;
        if (pv == 1) save_line(line);
        raised = 1;
      }
      best = s;
    }
  }
  // A raised bound leaves its line: the stand-pat value's, or the best capture's.
  if (raised == 0) return best;
  if (best == base) {
    if (pv == 1) finish_line(ply, base);
  } else if (pv == 1) {
    put_back_line(line);
  }
  return best;
}
