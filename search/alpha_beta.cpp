#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "eval/eval.h"
#include "hash/hash.h"
#include "search/input_poll.h"
#include "search/ordering.h"
#include "search/search.h"

namespace {

// The search's parameters. No test pins them one by one: the fixed-depth output (the bench
// totals and the recorded searches) changes with any of them, and that is what catches a change.

// Razoring and static futility act in the last RAZOR_PLIES plies before the horizon; their
// margins by plies left, 1..RAZOR_PLIES (the two are separate parameters of equal values).
constexpr int RAZOR_PLIES = 3;
constexpr int32_t RAZOR_MARGIN[RAZOR_PLIES] = {150, 200, 300};
constexpr int32_t FUTILITY_MARGIN[RAZOR_PLIES] = {150, 200, 300};

// The null move is tried where the horizon lies at least NULL_MOVE_MIN_DEPTH plies from the
// root and at least NULL_MOVE_MIN_LEFT plies away; the pass is searched to a horizon
// NULL_MOVE_REDUCTION plies nearer. With NULL_MOVE_VERIFY_LEFT plies left or more, a cut is
// verified by the node's own search to a horizon NULL_MOVE_VERIFY_REDUCTION plies nearer.
constexpr int NULL_MOVE_MIN_DEPTH = 4;
constexpr int NULL_MOVE_MIN_LEFT = 2;
constexpr int NULL_MOVE_REDUCTION = 3;
constexpr int NULL_MOVE_VERIFY_LEFT = 6;
constexpr int NULL_MOVE_VERIFY_REDUCTION = 5;

// A late quiet move with at least LMR_MIN_LEFT plies left is first searched LMR_REDUCTION
// plies shallower, and again to full depth only when it beats the bound.
constexpr int LMR_MIN_LEFT = 3;
constexpr int LMR_REDUCTION = 1;

// A position seen an even number of plies back, at least four: in the game before the root
// at plies 1 to 3, on the search line from ply 4 on.
bool repeated(uint8_t ply) {
  U64 key = key_path[ply];
  if (ply <= 3) {
    for (int j = ply + game_count - 4; j >= 0; j -= 2)
      if (game_keys[j] == key) return true;
  } else {
    for (int j = ply - 4; j >= 0; j -= 2)
      if (key_path[j] == key) return true;
  }
  return false;
}

// Passing the move, the same for both colours; undone by the caller from its saved copies.
void pass_move(Bitboard& b, uint8_t ply) {
  if (b.taking_passage_yes == 1) b.hash_key ^= taking_passage_term(b.taking_passage_x, b.taking_passage_y);
  b.hash_key ^= ZOBRIST_WHITE_MOVE;
  b.taking_passage_yes = 0;
  b.taking_passage_x = 0;
  b.taking_passage_y = 0;
  b.colour_move = other_colour(b.colour_move);
  // The reply's repetition test reads the position it stands in.
  key_path[ply + 1] = b.hash_key;
}

struct Passed_State {
  U64 hash_key;
  uint8_t taking_passage_yes, taking_passage_x, taking_passage_y;
  U64 nodes;
};

Passed_State save_for_pass(const Bitboard& b, const Search_State& state) {
  return {b.hash_key, b.taking_passage_yes, b.taking_passage_x, b.taking_passage_y, state.nodes};
}

void restore_after_pass(Bitboard& b, Search_State& state, const Passed_State& saved) {
  b.hash_key = saved.hash_key;
  b.taking_passage_yes = saved.taking_passage_yes;
  b.taking_passage_x = saved.taking_passage_x;
  b.taking_passage_y = saved.taking_passage_y;
  state.nodes = saved.nodes;
  b.colour_move = other_colour(b.colour_move);
}

bool null_move_allowed(const Search_State& state, uint8_t depth, int r, uint8_t pv, int32_t last_kind,
                       uint8_t in_check, uint8_t null_done) {
  return state.null_move == 1 && null_done == 0 && depth >= NULL_MOVE_MIN_DEPTH && r >= NULL_MOVE_MIN_LEFT && pv == 0 &&
         last_kind != MOVE_CAPTURE && in_check == 0;
}

bool reducible(const Move_List& list, int i, uint8_t ply, uint8_t d, uint8_t chk, uint8_t in_check) {
  Move move = list.moves[i];
  unsigned kind = move_kind(move);
  return kind != MOVE_CAPTURE && kind < MOVE_PROMOTION && i > 0 && move != killer_1[ply] && move != killer_2[ply] &&
         chk == 0 && in_check == 0 && d - ply >= LMR_MIN_LEFT;
}

// Sorted captures, then the quiet moves by history, killers behind the first capture, the
// hash move first; each move is selected only when the node comes to it.
void order_moves(Move_List& list, Move_Order& order, const Bitboard& b, uint8_t ply) {
  Move hash_move = 0;
  const bool hit = hash_table.find_hash_move(b.hash_key, hash_move);
  start_order(list, order, ply, hit, hash_move);
}

// Nothing is stored once the stop has come up: such results rest on white nodes that
// returned 0 at once, and the table outlives the search.
void store(const Search_State& state, int index, U64 key, const Move_List& list, int32_t score, uint8_t flag,
           uint8_t ply, uint8_t depth) {
  if (state.stop == 0) hash_table.save_best_hash_move(static_cast<uint8_t>(index), key, list, score, flag, ply, depth);
}

}  // namespace

int32_t Alpha_Beta_White(Search_State& state, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth, uint8_t ply,
                         int32_t last_kind, uint8_t pv, uint8_t in_check, uint8_t null_done) {
  // Stop test and polling (white nodes only).
  if (state.stop == 1) return 0;
  if (state.poll_count > POLL_INTERVAL) {
    polling_step(state);
    state.poll_count = 0;
  }
  ++state.poll_count;

  // Horizon.
  if (ply >= depth || ply >= MAX_PLY) return Quiescence_White(b, alpha, beta, ply, pv);

  // Repetition: a draw.
  if (repeated(ply)) {
    if (pv == 1) finish_line(ply, 0);
    return 0;
  }

  // Table cut-off.
  if (pv == 0) {
    int32_t v = hash_table.look_hash_score_white(b.hash_key, ply, depth, alpha, beta);
    if (v != NO_SCORE) return v;
  }

  // Razoring and static futility near the horizon (r >= 1: the horizon test came first).
  const int r = depth - ply;
  if (pv == 0 && r <= RAZOR_PLIES && in_check == 0) {
    int32_t m = static_cast<int32_t>(b.value_white_material) - static_cast<int32_t>(b.value_black_material);
    int32_t v = m;
    if (m < beta - RAZOR_MARGIN[r - 1]) {
      int32_t q = Quiescence_White(b, alpha, beta, ply, 0);
      if (q < beta - RAZOR_MARGIN[r - 1]) return q;
      v = q;
    }
    if (v >= beta + FUTILITY_MARGIN[r - 1]) {
      int32_t e = static_score(b);
      if (e >= beta + FUTILITY_MARGIN[r - 1]) return e;
    }
  }

  // Null move, verified when deep enough. Only pv == 0 nodes pass, and they are always
  // searched on a null window, so (alpha, alpha + 1) here is (beta - 1, beta).
  if (null_move_allowed(state, depth, r, pv, last_kind, in_check, null_done)) {
    Passed_State saved = save_for_pass(b, state);
    pass_move(b, ply);
    int32_t v = Alpha_Beta_Black(state, b, alpha, alpha + 1, static_cast<uint8_t>(depth - NULL_MOVE_REDUCTION),
                                 static_cast<uint8_t>(ply + 1), last_kind, 0, 0, 1);
    restore_after_pass(b, state, saved);
    if (v >= beta) {
      bool cut = true;
      if (r >= NULL_MOVE_VERIFY_LEFT) {
        int32_t w = Alpha_Beta_White(state, b, beta - 1, beta, static_cast<uint8_t>(depth - NULL_MOVE_VERIFY_REDUCTION), ply, last_kind, 0, 0, 1);
        if (w < beta) cut = false;
      }
      // Windows stay within +-INFINITE_SCORE, so beta is never the table's no-score mark;
      // the test keeps a cut from ever returning that mark as a score.
      if (cut && beta != NO_SCORE) return beta;
    }
  }

  // Moves, ordered.
  Move_List list;
  generate_captures_white(list, b);
  generate_quiet_white(list, b);
  Move_Order order;
  order_moves(list, order, b, ply);
  // Most moves cannot leave the king attacked; only the others take the full test.
  const U64 exposure = king_exposure_white(b);

  const U64 key = b.hash_key;
  PV_Line line;
  int32_t best = -INFINITE_SCORE;
  int best_index = 0, alpha_index = 0;
  uint8_t legal = 0, raised = 0;
  // Move loop: principal-variation search with a check extension and a late-move reduction.
  for (int i = 0; i < list.end_list; ++i) {
    next_in_order(list, order, i);
    Move move = list.moves[i];
    make_move_white(undo_stack, b, i, ply, list);
    ++state.moves_made;
    if (king_test_needed(exposure, move) && king_check_white(b)) {
      unmake_move_white(undo_stack, b, i, ply, list);
      continue;
    }
    ++state.nodes;
    if (pv == 1) pv_table.path[ply] = move;
    update_hash_key(b, WHITE, move, undo_stack[ply]);
    key_path[ply + 1] = b.hash_key;

    uint8_t d = depth, chk = 0;
    if (king_check_black(b)) {
      d = static_cast<uint8_t>(depth + 1);
      chk = 1;
    }
    // The child probes its slot first thing unless it is a quiescence node.
    if (ply + 1 < d) hash_table.prefetch(b.hash_key);
    const int32_t kind = static_cast<int32_t>(move_kind(move));
    const uint8_t next = static_cast<uint8_t>(ply + 1);
    int32_t s = 0;
    if (pv == 1 && i == 0) {
      s = Alpha_Beta_Black(state, b, alpha, beta, d, next, kind, 1, chk, null_done);
    } else {
      bool full = true;
      if (reducible(list, i, ply, d, chk, in_check)) {
        s = Alpha_Beta_Black(state, b, alpha, alpha + 1, static_cast<uint8_t>(d - LMR_REDUCTION), next, kind, 0, chk, null_done);
        full = s > alpha;
      }
      if (full) s = Alpha_Beta_Black(state, b, alpha, alpha + 1, d, next, kind, 0, chk, null_done);
      if (pv == 1 && i != 0 && alpha < s && s < beta)
        s = Alpha_Beta_Black(state, b, alpha, beta, d, next, kind, 1, chk, null_done);
    }
    unmake_move_white(undo_stack, b, i, ply, list);
    b.hash_key = key;

    if (s > best) {
      if (s > alpha && s >= beta) {
        // Cut-off.
        if (kind != MOVE_CAPTURE) {
          update_killers(ply, move);
          update_history(WHITE, list, i, depth, ply);
        }
        store(state, i, key, list, s, BOUND_CUTOFF, ply, depth);
        return s;
      }
      if (s > alpha) {
        alpha = s;
        alpha_index = i;
        if (pv == 1) save_line(line);
        raised = 1;
      }
      best = s;
      best_index = i;
    }
    legal = 1;
  }

  // After the loop: store the raised bound or the best fail-low move; no legal move is a
  // mate or a stalemate.
  if (raised == 1) {
    if (pv == 1) put_back_line(line);
    store(state, alpha_index, key, list, alpha, BOUND_EXACT, ply, depth);
    return best;
  }
  if (legal == 1) {
    store(state, best_index, key, list, best, BOUND_FAIL_LOW, ply, depth);
    return best;
  }
  int32_t score = king_check_white(b) ? mated_in(ply) : 0;
  if (pv == 1) finish_line(ply, score);
  return score;
}

int32_t Alpha_Beta_Black(Search_State& state, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth, uint8_t ply,
                         int32_t last_kind, uint8_t pv, uint8_t in_check, uint8_t null_done) {
  // Black nodes neither test stop nor poll.
  // Horizon.
  if (ply >= depth || ply >= MAX_PLY) return Quiescence_Black(b, alpha, beta, ply, pv);

  // Repetition: a draw.
  if (repeated(ply)) {
    if (pv == 1) finish_line(ply, 0);
    return 0;
  }

  // Table cut-off.
  if (pv == 0) {
    int32_t v = hash_table.look_hash_score_black(b.hash_key, ply, depth, alpha, beta);
    if (v != NO_SCORE) return v;
  }

  // Razoring and static futility near the horizon (r >= 1: the horizon test came first).
  const int r = depth - ply;
  if (pv == 0 && r <= RAZOR_PLIES && in_check == 0) {
    int32_t m = static_cast<int32_t>(b.value_white_material) - static_cast<int32_t>(b.value_black_material);
    int32_t v = m;
    if (m > alpha + RAZOR_MARGIN[r - 1]) {
      int32_t q = Quiescence_Black(b, alpha, beta, ply, 0);
      if (q > alpha + RAZOR_MARGIN[r - 1]) return q;
      v = q;
    }
    if (v <= alpha - FUTILITY_MARGIN[r - 1]) {
      int32_t e = static_score(b);
      if (e <= alpha - FUTILITY_MARGIN[r - 1]) return e;
    }
  }

  // Null move, verified when deep enough; the window is null, as in the white node.
  if (null_move_allowed(state, depth, r, pv, last_kind, in_check, null_done)) {
    Passed_State saved = save_for_pass(b, state);
    pass_move(b, ply);
    int32_t v = Alpha_Beta_White(state, b, beta - 1, beta, static_cast<uint8_t>(depth - NULL_MOVE_REDUCTION),
                                 static_cast<uint8_t>(ply + 1), last_kind, 0, 0, 1);
    restore_after_pass(b, state, saved);
    if (v <= alpha) {
      bool cut = true;
      if (r >= NULL_MOVE_VERIFY_LEFT) {
        int32_t w = Alpha_Beta_Black(state, b, alpha, alpha + 1, static_cast<uint8_t>(depth - NULL_MOVE_VERIFY_REDUCTION), ply, last_kind, 0, 0, 1);
        if (w > alpha) cut = false;
      }
      if (cut && alpha != NO_SCORE) return alpha;  // as in the white node
    }
  }

  // Moves, ordered.
  Move_List list;
  generate_captures_black(list, b);
  generate_quiet_black(list, b);
  Move_Order order;
  order_moves(list, order, b, ply);
  // Most moves cannot leave the king attacked; only the others take the full test.
  const U64 exposure = king_exposure_black(b);

  const U64 key = b.hash_key;
  PV_Line line;
  int32_t best = INFINITE_SCORE;
  int best_index = 0, beta_index = 0;
  uint8_t legal = 0, raised = 0;
  // Move loop: principal-variation search with a check extension and a late-move reduction.
  for (int i = 0; i < list.end_list; ++i) {
    next_in_order(list, order, i);
    Move move = list.moves[i];
    make_move_black(undo_stack, b, i, ply, list);
    ++state.moves_made;
    if (king_test_needed(exposure, move) && king_check_black(b)) {
      unmake_move_black(undo_stack, b, i, ply, list);
      continue;
    }
    ++state.nodes;
    if (pv == 1) pv_table.path[ply] = move;
    update_hash_key(b, BLACK, move, undo_stack[ply]);
    key_path[ply + 1] = b.hash_key;

    uint8_t d = depth, chk = 0;
    if (king_check_white(b)) {
      d = static_cast<uint8_t>(depth + 1);
      chk = 1;
    }
    // The child probes its slot first thing unless it is a quiescence node.
    if (ply + 1 < d) hash_table.prefetch(b.hash_key);
    const int32_t kind = static_cast<int32_t>(move_kind(move));
    const uint8_t next = static_cast<uint8_t>(ply + 1);
    int32_t s = 0;
    if (pv == 1 && i == 0) {
      s = Alpha_Beta_White(state, b, alpha, beta, d, next, kind, 1, chk, null_done);
    } else {
      bool full = true;
      if (reducible(list, i, ply, d, chk, in_check)) {
        s = Alpha_Beta_White(state, b, beta - 1, beta, static_cast<uint8_t>(d - LMR_REDUCTION), next, kind, 0, chk, null_done);
        full = s < beta;
      }
      if (full) s = Alpha_Beta_White(state, b, beta - 1, beta, d, next, kind, 0, chk, null_done);
      if (pv == 1 && i != 0 && alpha < s && s < beta)
        s = Alpha_Beta_White(state, b, alpha, beta, d, next, kind, 1, chk, null_done);
    }
    unmake_move_black(undo_stack, b, i, ply, list);
    b.hash_key = key;

    if (s < best) {
      if (s < beta && s <= alpha) {
        // Cut-off.
        if (kind != MOVE_CAPTURE) {
          update_killers(ply, move);
          update_history(BLACK, list, i, depth, ply);
        }
        store(state, i, key, list, s, BOUND_CUTOFF, ply, depth);
        return s;
      }
      if (s < beta) {
        beta = s;
        beta_index = i;
        if (pv == 1) save_line(line);
        raised = 1;
      }
      best = s;
      best_index = i;
    }
    legal = 1;
  }

  // After the loop: store the raised bound or the best fail-low move; no legal move is a
  // mate or a stalemate.
  if (raised == 1) {
    if (pv == 1) put_back_line(line);
    store(state, beta_index, key, list, beta, BOUND_EXACT, ply, depth);
    return best;
  }
  if (legal == 1) {
    store(state, best_index, key, list, best, BOUND_FAIL_LOW, ply, depth);
    return best;
  }
  int32_t score = king_check_black(b) ? mate_in(ply) : 0;
  if (pv == 1) finish_line(ply, score);
  return score;
}
