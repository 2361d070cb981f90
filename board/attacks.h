// Attack tests.
#pragma once
#include "board/bitboard.h"
#include "board/bits.h"
#include "board/tables.h"

// Back-rank tests for castling: s on rank 1 (c1..g1) / rank 8 (c8..g8) only. Each returns
// the code of the first attacker found, or 0.
uint8_t square_attacked_by_black(int s, const Bitboard& b);
uint8_t square_attacked_by_white(int s, const Bitboard& b);

// The king tests run after every move made: defined here so that every node inlines them.
namespace king_check_parts {

// Is the nearest piece on the ray one of the sliders? Only asked when one stands on the ray.
__attribute__((always_inline)) inline bool slider_first_up(U64 ray, U64 occupied, U64 sliders) {
  return sliders & square_bit[lowest_square(ray & occupied)];
}
__attribute__((always_inline)) inline bool slider_first_down(U64 ray, U64 occupied, U64 sliders) {
  return sliders & square_bit[highest_square(ray & occupied)];
}

// The check test by sets. A piece's code in the name array and its bit in its set agree at
// every node, so "enemy piece of code c on s" is "s in the enemy's set c"; the order of the
// tests no longer matters once only the yes/no answer is wanted. A ray is scanned only when
// an enemy slider of its kind stands on it.
__attribute__((always_inline)) inline bool pieces_attack(int k, U64 occ, const U64 (&enemy)[7]) {
  if ((knight_attack[k] & enemy[KNIGHT]) | (king_attack[k] & enemy[KING])) return true;
  const U64 rq = enemy[ROOK] | enemy[QUEEN];
  if (rook_lines[k] & rq) {
    if ((ray_N[k] & rq) && slider_first_up(ray_N[k], occ, rq)) return true;
    if ((ray_W[k] & rq) && slider_first_down(ray_W[k], occ, rq)) return true;
    if ((ray_S[k] & rq) && slider_first_down(ray_S[k], occ, rq)) return true;
    if ((ray_E[k] & rq) && slider_first_up(ray_E[k], occ, rq)) return true;
  }
  const U64 bq = enemy[BISHOP] | enemy[QUEEN];
  if (bishop_lines[k] & bq) {
    if ((ray_NE[k] & bq) && slider_first_up(ray_NE[k], occ, bq)) return true;
    if ((ray_NW[k] & bq) && slider_first_up(ray_NW[k], occ, bq)) return true;
    if ((ray_SW[k] & bq) && slider_first_down(ray_SW[k], occ, bq)) return true;
    if ((ray_SE[k] & bq) && slider_first_down(ray_SE[k], occ, bq)) return true;
  }
  return false;
}

}  // namespace king_check_parts

// Is the side's king attacked? A side without a king is never in check.
__attribute__((always_inline)) inline bool king_check_white(const Bitboard& b) {
  using namespace king_check_parts;
  if (!b.white_piece[KING]) return false;
  const int k = lowest_square(b.white_piece[KING]);
  return (white_king_pawn_squares[k] & b.black_piece[PAWN]) || pieces_attack(k, b.all_piece, b.black_piece);
}

__attribute__((always_inline)) inline bool king_check_black(const Bitboard& b) {
  using namespace king_check_parts;
  if (!b.black_piece[KING]) return false;
  const int k = lowest_square(b.black_piece[KING]);
  return (black_king_pawn_squares[k] & b.white_piece[PAWN]) || pieces_attack(k, b.all_piece, b.white_piece);
}
