/*
 * Recomputes white's bishop and knight table sums minus black's from the piece sets, leaving the
 * record itself unchanged.
 */
#include "board/minor_squares.h"

#include "board/square_tables.h"

int16_t minor_square_sum(const Bitboard& b) {
  return static_cast<int16_t>(
      table_sum(white_bishop_square, b.white_piece[BISHOP]) + table_sum(white_knight_square, b.white_piece[KNIGHT]) -
      table_sum(black_bishop_square, b.black_piece[BISHOP]) - table_sum(black_knight_square, b.black_piece[KNIGHT]));
}
