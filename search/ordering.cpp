#include "search/ordering.h"

#include "board/types.h"

Move killer_1[KILLER_PLIES];
Move killer_2[KILLER_PLIES];

namespace {

constexpr int32_t HISTORY_LIMIT = 100000;

void place_killer(Move_List& list, Move killer, int at) {
  if (killer == 0) return;
  for (int k = at; k < list.end_list; ++k) {
    if (list.moves[k] == killer) {
      move_to_index(list, k, at);
      return;
    }
  }
}

// Keeps every entry strictly inside (-HISTORY_LIMIT, HISTORY_LIMIT).
void halve(int32_t (&history)[7][64]) {
  for (auto& row : history)
    for (int32_t& entry : row) entry /= 2;
}

int32_t& history_entry(int32_t (&history)[7][64], Move m) {
  unsigned index = move_piece_to(m);
  return history[index >> 6][index & 63];
}

}  // namespace

// Not a stable sort in general: only direct exchanges of equal scores are avoided, and the
// searches' output depends on this exact order.
void sort_section(Move_List& list, int first, int end) {
  for (int i = first; i < end - 1; ++i) sort_step(list, i, end);
}

// The running best is held in registers; the entry it displaces lands where the next better
// one stood, exactly as the exchanges in turn would leave it. Written without a branch (an
// entry that is not better is stored back unchanged): which entries are better is data the
// branch predictor guesses badly.
void sort_step(Move_List& list, int i, int end) {
  Move best_move = list.moves[i];
  int32_t best = list.scores[i];
  for (int j = i + 1; j < end; ++j) {
    const Move m = list.moves[j];
    const int32_t v = list.scores[j];
    // All ones when entry j is better than the running best.
    const uint32_t take = 0u - static_cast<uint32_t>(best < v);
    const uint32_t swap_move = (m ^ best_move) & take;
    const int32_t swap_score = static_cast<int32_t>(static_cast<uint32_t>(v ^ best) & take);
    list.moves[j] = m ^ swap_move;
    list.scores[j] = v ^ swap_score;
    best_move ^= swap_move;
    best ^= swap_score;
  }
  list.moves[i] = best_move;
  list.scores[i] = best;
}

namespace {

// Takes sorted-order index j final, given the indices before it are; the offset is where
// the sorted order's index 0 lies in the list.
inline void finish_sorted(Move_List& list, Move_Order& order, int j) {
  const int end = j < list.end_captures ? list.end_captures : list.end_list;
  if (j < end - 1) sort_step(list, order.offset + j, order.offset + end);
}

inline void sorted_up_to(Move_List& list, Move_Order& order, int j) {
  for (; order.sorted <= j; ++order.sorted) finish_sorted(list, order, order.sorted);
}

inline int index_of(const Move_List& list, Move m) {
  for (int k = 0; k < list.end_list; ++k)
    if (list.moves[k] == m) return k;
  return -1;
}

inline bool in_front(const Move_Order& order, Move m) {
  for (int k = 0; k < order.front_count; ++k)
    if (order.front[k] == m) return true;
  return false;
}

inline void add_front(Move_Order& order, Move m) {
  if (!in_front(order, m)) order.front[order.front_count++] = m;
}

}  // namespace

// The full procedure sorts both sections (S), moves killer_1 to index `start` and killer_2
// to start + 1 when found from there on, then the hash move to index 0. Each move is a
// removal and an insertion ahead, so the result is the moved moves in front (hash move,
// S[0] when start is 1, killer_1 or else S[start], killer_2, each once) followed by S
// without them in S's order. S is produced step by step in place, shifted up by the number of front moves.
void start_order(Move_List& list, Move_Order& order, uint8_t ply, bool hash_hit, Move hash_move) {
  const int n = list.end_list;
  order.front_count = 0;
  order.next = 0;
  order.sorted = 0;
  order.offset = 0;
  order.skip_count = 0;
  if (n + 4 > MOVE_LIST_SIZE) {
    // No room to shift (only absurd positions): order the whole list at once.
    sort_section(list, 0, list.end_captures);
    sort_section(list, list.end_captures, n);
    place_killers(list, ply, killer_start(list));
    const int h = hash_hit ? index_of(list, hash_move) : -1;
    if (h > 0) move_to_index(list, h, 0);
    order.front_count = static_cast<uint8_t>(n);
    return;
  }
  if (n == 0) return;
  if (list.end_captures > 0) sorted_up_to(list, order, 0);
  const int start = killer_start(list);
  const Move s0 = list.moves[0];
  if (hash_hit && index_of(list, hash_move) >= 0) add_front(order, hash_move);
  if (start == 1) add_front(order, s0);
  const Move k1 = killer_1[ply], k2 = killer_2[ply];
  // killer_1 is looked for from `start` on: anywhere but S[0] when start is 1.
  const bool k1_found = k1 != 0 && !(start == 1 && k1 == s0) && index_of(list, k1) >= 0;
  if (k1_found) add_front(order, k1);
  if (k2 != 0 && !(start == 1 && k2 == s0) && index_of(list, k2) >= 0) {
    // From start + 1 on. When killer_1 did not move, S[start] keeps its index ahead of
    // killer_2 (and is not looked at: killer_2 standing there stays).
    if (k1_found) {
      add_front(order, k2);
    } else {
      sorted_up_to(list, order, start);
      const Move at_start = list.moves[start];
      if (at_start != k2) {
        add_front(order, at_start);
        add_front(order, k2);
      }
    }
  }
  const int f = order.front_count;
  if (f == 0) return;
  order.skip_count = static_cast<uint8_t>(f);
  int32_t front_score[4];
  for (int k = 0; k < f; ++k) front_score[k] = list.scores[index_of(list, order.front[k])];
  for (int k = n - 1; k >= 0; --k) {
    list.moves[k + f] = list.moves[k];
    list.scores[k + f] = list.scores[k];
  }
  order.offset = static_cast<uint8_t>(f);
  for (int k = 0; k < f; ++k) {
    list.moves[k] = order.front[k];
    list.scores[k] = front_score[k];
  }
}

void next_in_order(Move_List& list, Move_Order& order, int i) {
  if (i < order.front_count) return;
  for (;;) {
    const int j = order.next++;
    sorted_up_to(list, order, j);
    const int at = order.offset + j;
    const Move m = list.moves[at];
    if (order.skip_count && in_front(order, m)) {
      --order.skip_count;
      continue;
    }
    list.moves[i] = m;
    list.scores[i] = list.scores[at];
    return;
  }
}

int killer_start(const Move_List& list) {
  return (list.end_captures > 0 && list.scores[0] >= 0) ? 1 : 0;
}

void place_killers(Move_List& list, uint8_t ply, int start) {
  place_killer(list, killer_1[ply], start);
  place_killer(list, killer_2[ply], start + 1);
}

void update_killers(uint8_t ply, Move move) {
  if (move_kind(move) == MOVE_CAPTURE) return;
  if (move != killer_1[ply]) {
    killer_2[ply] = killer_1[ply];
    killer_1[ply] = move;
  }
}

void update_history(uint8_t colour, const Move_List& list, int i, uint8_t depth, uint8_t ply) {
  if (move_kind(list.moves[i]) == MOVE_CAPTURE) return;
  int32_t (&history)[7][64] = colour == WHITE ? history_white : history_black;
  int32_t r = static_cast<uint8_t>(depth - ply);
  int32_t bonus = r * r;
  // The moves tried before the cut-off lose, whatever the reordering put there.
  for (int k = list.end_captures; k < i; ++k) {
    int32_t& entry = history_entry(history, list.moves[k]);
    entry -= bonus;
    if (entry <= -HISTORY_LIMIT) halve(history);
  }
  int32_t& entry = history_entry(history, list.moves[i]);
  entry += bonus;
  if (entry >= HISTORY_LIMIT) halve(history);
}
