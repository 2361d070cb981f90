#include "board/attacks.h"

#include "board/bits.h"
#include "board/tables.h"

namespace {

// Code of the nearest piece on a ray if it is an enemy slider of one of two kinds, else 0.
inline uint8_t slider_up(U64 ray, const Bitboard& b, U64 enemy, const uint8_t (&name)[64], uint8_t kind) {
  const U64 blockers = ray & b.all_piece;
  if (!blockers) return 0;
  const int s = lowest_square(blockers);
  if (!(enemy & square_bit[s])) return 0;
  const uint8_t code = name[s];
  return (code == kind || code == QUEEN) ? code : 0;
}

inline uint8_t slider_down(U64 ray, const Bitboard& b, U64 enemy, const uint8_t (&name)[64], uint8_t kind) {
  const U64 blockers = ray & b.all_piece;
  if (!blockers) return 0;
  const int s = highest_square(blockers);
  if (!(enemy & square_bit[s])) return 0;
  const uint8_t code = name[s];
  return (code == kind || code == QUEEN) ? code : 0;
}

inline bool leaper_on(U64 targets, const uint8_t (&name)[64], uint8_t kind) {
  while (targets) {
    if (name[lowest_square(targets)] == kind) return true;
    targets &= targets - 1;
  }
  return false;
}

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

}  // namespace

// Kept out of line: inlined into the move loops next to make/unmake, the 32-bit perft ran
// markedly slower (measured), though it executed fewer instructions.
__attribute__((noinline)) bool king_check_white(const Bitboard& b) {
  if (!b.white_piece[KING]) return false;
  const int k = lowest_square(b.white_piece[KING]);
  return (white_king_pawn_squares[k] & b.black_piece[PAWN]) || pieces_attack(k, b.all_piece, b.black_piece);
}

__attribute__((noinline)) bool king_check_black(const Bitboard& b) {
  if (!b.black_piece[KING]) return false;
  const int k = lowest_square(b.black_piece[KING]);
  return (black_king_pawn_squares[k] & b.white_piece[PAWN]) || pieces_attack(k, b.all_piece, b.white_piece);
}

uint8_t square_attacked_by_black(int s, const Bitboard& b) {
  const U64 enemy = b.all_black_piece;
  const uint8_t(&name)[64] = b.black_name_from_coord;
  uint8_t code;
  // From rank 1 the southward rays are empty.
  if ((code = slider_up(ray_N[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_W[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_E[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_NE[s], b, enemy, name, BISHOP))) return code;
  if ((code = slider_up(ray_NW[s], b, enemy, name, BISHOP))) return code;
  if (leaper_on(knight_attack[s] & enemy, name, KNIGHT)) return KNIGHT;
  if (leaper_on(king_attack[s] & enemy, name, KING)) return KING;
  // No file guard: exact for c1..g1, and in bounds for any square below 55.
  if (name[s + 7] == PAWN || name[s + 9] == PAWN) return PAWN;
  return 0;
}

uint8_t square_attacked_by_white(int s, const Bitboard& b) {
  const U64 enemy = b.all_white_piece;
  const uint8_t(&name)[64] = b.white_name_from_coord;
  uint8_t code;
  // From rank 8 the northward rays are empty.
  if ((code = slider_down(ray_W[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_S[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_E[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_SW[s], b, enemy, name, BISHOP))) return code;
  if ((code = slider_down(ray_SE[s], b, enemy, name, BISHOP))) return code;
  if (leaper_on(knight_attack[s] & enemy, name, KNIGHT)) return KNIGHT;
  if (leaper_on(king_attack[s] & enemy, name, KING)) return KING;
  if (name[s - 7] == PAWN || name[s - 9] == PAWN) return PAWN;
  return 0;
}
