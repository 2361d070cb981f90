#include "board/bitboard.h"
#include "board/bits.h"

Bitboard bitboard;

uint16_t material_sum(const U64 pieces[7]) {
  return static_cast<uint16_t>(1200 * pop_count(pieces[QUEEN]) + 600 * pop_count(pieces[ROOK]) +
                               400 * pop_count(pieces[BISHOP]) + 400 * pop_count(pieces[KNIGHT]) +
                               100 * pop_count(pieces[PAWN]));
}
