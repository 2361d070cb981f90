#include "search/ordering.h"

#include <cstdint>
#include <cstring>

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

// The vector forms pay where the target has vector registers (x86 SSE2, ARM NEON); the
// WebAssembly build has none and keeps the step-by-step forms, faster there.
#if defined(__SSE2__) || defined(__ARM_NEON)
constexpr bool VECTOR_ORDER = true;
#else
constexpr bool VECTOR_ORDER = false;
#endif

typedef int32_t Lanes __attribute__((vector_size(16)));
typedef int16_t Short_Lanes __attribute__((vector_size(16)));
typedef uint32_t Move_Lanes __attribute__((vector_size(16)));

// The steps of sort_section, for the n entries of a section.

// above[j]: the entries scoring higher than entry j, where its score's queue starts in the
// sorted section. Counted four scores at a time, the last group padded with the lowest
// score, which is higher than none.
inline void count_higher(const int32_t* score, int n, uint8_t (&above)[MOVE_LIST_SIZE]) {
  Lanes value[MOVE_LIST_SIZE / 4];
  const int groups = (n + 3) / 4;
  for (int g = 0; g < groups; ++g)
    for (int l = 0; l < 4; ++l) value[g][l] = 4 * g + l < n ? score[4 * g + l] : INT32_MIN;
  for (int j = 0; j < n; ++j) {
    const Lanes s = Lanes{} + score[j];
    Lanes a = {};
    for (int g = 0; g < groups; ++g) a -= value[g] > s;  // all ones where higher
    above[j] = static_cast<uint8_t>(a[0] + a[1] + a[2] + a[3]);
  }
}

// The queues, each a ring (next[]) with its front entry and length, named by where it
// starts; last[q] counts the arrivals above queue q when its own last entry arrived.
struct Queues {
  uint8_t length[MOVE_LIST_SIZE], last[MOVE_LIST_SIZE], front[MOVE_LIST_SIZE], next[MOVE_LIST_SIZE];
};

// Feeds the entries in turn: each joins the back of its queue after the queue has made the
// front-to-back moves it owes, one for each higher arrival since its last own (higher[q]
// counts the arrivals scoring above queue q).
inline void feed_queues(const uint8_t (&above)[MOVE_LIST_SIZE], int n, Queues& queues) {
  const int short_groups = (n + 7) / 8;
  Short_Lanes higher[MOVE_LIST_SIZE / 8];
  for (int g = 0; g < short_groups; ++g) higher[g] = Short_Lanes{};
  const int16_t* higher_at = reinterpret_cast<const int16_t*>(higher);
  uint8_t back[MOVE_LIST_SIZE];
  uint8_t(&length)[MOVE_LIST_SIZE] = queues.length;
  uint8_t(&last)[MOVE_LIST_SIZE] = queues.last;
  uint8_t(&front)[MOVE_LIST_SIZE] = queues.front;
  uint8_t(&next)[MOVE_LIST_SIZE] = queues.next;
  for (int j = 0; j < n; ++j) length[j] = 0;
  for (int j = 0; j < n; ++j) {
    const int q = above[j], m = length[q], b = higher_at[q];
    int h = j, t = j;
    if (m) {
      h = front[q];
      t = back[q];
      int r = b - last[q];
      if (r >= m) r %= m;
      for (; r > 0; --r) {
        t = h;
        h = next[h];
      }
    }
    next[t] = static_cast<uint8_t>(j);
    next[j] = static_cast<uint8_t>(h);
    front[q] = static_cast<uint8_t>(h);
    back[q] = static_cast<uint8_t>(j);
    length[q] = static_cast<uint8_t>(m + 1);
    last[q] = static_cast<uint8_t>(b);
    const Short_Lanes at = Short_Lanes{} + static_cast<int16_t>(q);
    Short_Lanes index = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int g = 0; g < short_groups; ++g) {
      higher[g] -= index > at;
      index += 8;
    }
  }
}

// order[k]: the entry that ends at index k, the queues read by where they start, each
// turned on by the moves it owes for the rest of the entries above it, which arrived
// after its last one.
inline void read_queues(const Queues& queues, int n, uint8_t (&order)[MOVE_LIST_SIZE]) {
  for (int q = 0; q < n; q += queues.length[q]) {
    const int m = queues.length[q];
    int h = queues.front[q];
    if (m > 1) {
      for (int r = (q - queues.last[q]) % m; r > 0; --r) h = queues.next[h];
    }
    for (int k = 0; k < m; ++k) {
      order[q + k] = static_cast<uint8_t>(h);
      h = queues.next[h];
    }
  }
}

// Moves entry order[k] of the section to index first + k, with its score.
inline void put_in_order(Move_List& list, int first, int n, const uint8_t (&order)[MOVE_LIST_SIZE]) {
  Move moves[MOVE_LIST_SIZE];
  int32_t scores[MOVE_LIST_SIZE];
  for (int k = 0; k < n; ++k) {
    moves[k] = list.moves[first + k];
    scores[k] = list.scores[first + k];
  }
  for (int k = 0; k < n; ++k) {
    list.moves[first + k] = moves[order[k]];
    list.scores[first + k] = scores[order[k]];
  }
}

}  // namespace

// Not a stable sort in general: only direct exchanges of equal scores are avoided, and the
// searches' output depends on this exact order. It comes out at once, without the steps'
// O(n^2) exchanges: step i's running best is a hand that an entry strictly better takes
// over, passing the old one on. Fed to the hands of steps first, first + 1, ... in turn,
// each entry walks down a column of hands ordered by score: it passes the hands not below
// it and takes the first lower one, whose entry passes the rest of its equal run and takes
// the next lower run's first hand, and so on; the last one carried starts a new hand. So
// per score the entries form a queue: an arriving entry joins its own score's queue at the
// back, and each lower score's queue moves its front entry to its back. The column ends as
// the sorted section: the queues by score, highest first.
void sort_section(Move_List& list, int first, int end) {
  if (!VECTOR_ORDER) {
    for (int i = first; i < end - 1; ++i) sort_step(list, i, end);
    return;
  }
  const int n = end - first;
  if (n < 2) return;
  uint8_t above[MOVE_LIST_SIZE];
  count_higher(list.scores + first, n, above);
  Queues queues;
  feed_queues(above, n, queues);
  uint8_t order[MOVE_LIST_SIZE];
  read_queues(queues, n, order);
  put_in_order(list, first, n, order);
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

// Takes sorted-order indices up to j final; the offset is where the sorted order's index 0
// lies in the list. The captures go one step at a time (a cut-off often comes among them);
// the quiet moves all at once where that pays: a node that reaches them nearly always
// tries them all.
inline void sorted_up_to(Move_List& list, Move_Order& order, int j) {
  while (order.sorted <= j) {
    const int k = order.sorted, end_captures = list.end_captures;
    if (k < end_captures || !VECTOR_ORDER) {
      const int end = k < end_captures ? end_captures : list.end_list;
      if (k < end - 1) sort_step(list, order.offset + k, order.offset + end);
      order.sorted = static_cast<uint8_t>(k + 1);
    } else {
      sort_section(list, order.offset + k, order.offset + list.end_list);
      order.sorted = list.end_list;
    }
  }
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

// score: where the move's score is kept until the front moves are placed.
inline void add_front(Move_Order& order, int32_t (&score)[4], Move m, int32_t move_score) {
  if (in_front(order, m)) return;
  score[order.front_count] = move_score;
  order.front[order.front_count++] = m;
}

// Index of each of the three moves in the list, -1 when absent, in one pass four entries
// at a time; the entries up to the next multiple of four are set to 0, which no move is
// (the list has the room: end_list + 4 <= MOVE_LIST_SIZE). A move 0 finds garbage.
inline void locate(Move_List& list, Move a, Move b, Move c, int (&at)[3]) {
  if (!VECTOR_ORDER) {
    at[0] = a ? index_of(list, a) : -1;
    at[1] = b ? index_of(list, b) : -1;
    at[2] = c ? index_of(list, c) : -1;
    return;
  }
  const int n = list.end_list, groups = (n + 3) / 4;
  for (int k = n; k < 4 * groups; ++k) list.moves[k] = 0;
  const Move_Lanes want_a = Move_Lanes{} + a, want_b = Move_Lanes{} + b, want_c = Move_Lanes{} + c;
  // Each move is in the list at most once: or-ing index + 1 where it matches finds it.
  Lanes found_a = {}, found_b = {}, found_c = {}, index = {1, 2, 3, 4};
  for (int g = 0; g < groups; ++g) {
    Move_Lanes m;
    std::memcpy(&m, list.moves + 4 * g, sizeof m);
    found_a |= (m == want_a) & index;
    found_b |= (m == want_b) & index;
    found_c |= (m == want_c) & index;
    index += 4;
  }
  at[0] = (found_a[0] | found_a[1] | found_a[2] | found_a[3]) - 1;
  at[1] = (found_b[0] | found_b[1] | found_b[2] | found_b[3]) - 1;
  at[2] = (found_c[0] | found_c[1] | found_c[2] | found_c[3]) - 1;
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
  const Move k1 = killer_1[ply], k2 = killer_2[ply];
  const Move hash = hash_hit ? hash_move : 0;
  int at[3];
  locate(list, hash, k1, k2, at);
  int32_t front_score[4];
  if (hash != 0 && at[0] >= 0) add_front(order, front_score, hash, list.scores[at[0]]);
  if (start == 1) add_front(order, front_score, s0, list.scores[0]);
  // killer_1 is looked for from `start` on: anywhere but S[0] when start is 1.
  const bool k1_found = k1 != 0 && !(start == 1 && k1 == s0) && at[1] >= 0;
  if (k1_found) add_front(order, front_score, k1, list.scores[at[1]]);
  if (k2 != 0 && !(start == 1 && k2 == s0) && at[2] >= 0) {
    // From start + 1 on. When killer_1 did not move, S[start] keeps its index ahead of
    // killer_2 (and is not looked at: killer_2 standing there stays).
    if (k1_found) {
      add_front(order, front_score, k2, list.scores[at[2]]);
    } else {
      sorted_up_to(list, order, start);  // may move killer_2
      const Move at_start = list.moves[start];
      if (at_start != k2) {
        add_front(order, front_score, at_start, list.scores[start]);
        add_front(order, front_score, k2, list.scores[index_of(list, k2)]);
      }
    }
  }
  const int f = order.front_count;
  if (f == 0) return;
  order.skip_count = static_cast<uint8_t>(f);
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
