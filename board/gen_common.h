// Helpers shared by the two generators (not part of the board interface).
#pragma once
#include "board/bits.h"
#include "board/move.h"
#include "board/tables.h"

constexpr int32_t SCORE_SPECIAL = 110000;  // promotions, en-passant captures, castlings

// Writes at index n and advances n while fewer than MOVE_LIST_LIMIT moves are counted.
// A full list keeps overwriting its spare last slot, so the 8-bit counters never wrap.
inline void put_move(Move_List& list, int& n, Move m, int32_t score) {
  list.moves[n] = m;
  list.scores[n] = score;
  n += n < MOVE_LIST_LIMIT;
}

// Nearest occupied square on a ray whose square numbers grow / shrink; -1 when open.
inline int blocker_up(U64 ray, U64 occupied) {
  const U64 r = ray & occupied;
  return r ? lowest_square(r) : -1;
}
inline int blocker_down(U64 ray, U64 occupied) {
  const U64 r = ray & occupied;
  return r ? highest_square(r) : -1;
}

// Empty squares from the piece up to (not including) the first blocker.
inline U64 open_up(const U64* ray, int s, U64 occupied) {
  const int b = blocker_up(ray[s], occupied);
  return b < 0 ? ray[s] : ray[s] ^ ray[b] ^ square_bit[b];
}
inline U64 open_down(const U64* ray, int s, U64 occupied) {
  const int b = blocker_down(ray[s], occupied);
  return b < 0 ? ray[s] : ray[s] ^ ray[b] ^ square_bit[b];
}
