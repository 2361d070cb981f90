#include "search/ordering.h"

#include "board/types.h"

Move killer_1[KILLER_PLIES];
Move killer_2[KILLER_PLIES];
int32_t history_white[7][64];
int32_t history_black[7][64];

namespace {

constexpr int32_t HISTORY_LIMIT = 100000;

void exchange(Move_List& list, int i, int j) {
  Move m = list.moves[i];
  list.moves[i] = list.moves[j];
  list.moves[j] = m;
  int32_t s = list.scores[i];
  list.scores[i] = list.scores[j];
  list.scores[j] = s;
}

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
  for (int i = first; i < end - 1; ++i)
    for (int j = i + 1; j < end; ++j)
      if (list.scores[i] < list.scores[j]) exchange(list, i, j);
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
