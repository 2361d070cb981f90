/*
 * Holds the one live position and totals a colour's material from its sets.
 */
#include "board/bitboard.h"
#include "board/bits.h"

Bitboard bitboard;

uint16_t material_sum(const U64 pieces[7]) {
  int sum = 0;
  for (int code = PAWN; code <= QUEEN; ++code) sum += material_value[code] * pop_count(pieces[code]);
  return static_cast<uint16_t>(sum);
}
