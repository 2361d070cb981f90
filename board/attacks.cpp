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

}  // namespace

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
