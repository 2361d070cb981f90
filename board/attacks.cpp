#include "board/attacks.h"

#include "board/bits.h"
#include "board/tables.h"

namespace {

// The check test by sets. A piece's code in the name array and its bit in its set agree at
// every node, so "enemy piece of code c on s" is "s in the enemy's set c"; the order of the
// tests does not matter, as only the yes/no answer is wanted. "The nearest piece on a ray
// is an enemy rook or queen" is "some enemy rook or queen on the ray has nothing between":
// only the sliders on the square's lines are looked at.
__attribute__((always_inline)) inline bool leapers_attack(int k, U64 pawn_squares, const U64 (&enemy)[7]) {
  return (pawn_squares & enemy[PAWN]) | (knight_attack[k] & enemy[KNIGHT]) | (king_attack[k] & enemy[KING]);
}

// The enemy rooks, bishops and queens on the square's lines, attacking or not.
__attribute__((always_inline)) inline U64 sliders_on_lines(int k, const U64 (&enemy)[7]) {
  return (rook_lines[k] & (enemy[ROOK] | enemy[QUEEN])) | (bishop_lines[k] & (enemy[BISHOP] | enemy[QUEEN]));
}

__attribute__((always_inline)) inline bool pieces_attack(int k, U64 pawn_squares, U64 occ, const U64 (&enemy)[7]) {
  if (leapers_attack(k, pawn_squares, enemy)) return true;
  const U64(&between_k)[64] = between.squares[k];
  return any_square(sliders_on_lines(k, enemy), [&](int s) __attribute__((always_inline)) { return !(between_k[s] & occ); });
}

// See king_exposure_white; the sole pieces between the king and the sliders that do not
// attack. A line with two or more pieces on it stays shut after any one move but en passant.
U64 exposure(int k, U64 pawn_squares, U64 occ, const U64 (&enemy)[7], U64 own_kings) {
  if (leapers_attack(k, pawn_squares, enemy)) return ~U64(0);
  const U64 sliders = sliders_on_lines(k, enemy);
  const U64(&between_k)[64] = between.squares[k];
  U64 squares = own_kings;
  const bool attacked = any_square(sliders, [&](int s) __attribute__((always_inline)) {
    const U64 blockers = between_k[s] & occ;
    if (!(blockers & (blockers - 1))) squares |= blockers;
    return !blockers;
  });
  return attacked ? ~U64(0) : squares;
}

}  // namespace

// Kept out of line: inlined into the move loops next to make/unmake, the 32-bit perft ran
// markedly slower (measured), though it executed fewer instructions. The pawn squares of a
// king test are also exact for the castling squares (c1..g1, c8..g8), and from rank 1 or 8
// the rays towards its own edge are empty.
__attribute__((noinline)) bool attacked_by_black(int s, const Bitboard& b) {
  return pieces_attack(s, white_king_pawn_squares[s], b.all_piece, b.black_piece);
}

__attribute__((noinline)) bool attacked_by_white(int s, const Bitboard& b) {
  return pieces_attack(s, black_king_pawn_squares[s], b.all_piece, b.white_piece);
}

__attribute__((noinline)) bool king_check_white(const Bitboard& b) {
  if (!b.white_piece[KING]) return false;
  const int k = lowest_square(b.white_piece[KING]);
  return pieces_attack(k, white_king_pawn_squares[k], b.all_piece, b.black_piece);
}

__attribute__((noinline)) bool king_check_black(const Bitboard& b) {
  if (!b.black_piece[KING]) return false;
  const int k = lowest_square(b.black_piece[KING]);
  return pieces_attack(k, black_king_pawn_squares[k], b.all_piece, b.white_piece);
}

U64 king_exposure_white(const Bitboard& b) {
  if (!b.white_piece[KING]) return 0;
  const int k = lowest_square(b.white_piece[KING]);
  return exposure(k, white_king_pawn_squares[k], b.all_piece, b.black_piece, b.white_piece[KING]);
}

U64 king_exposure_black(const Bitboard& b) {
  if (!b.black_piece[KING]) return 0;
  const int k = lowest_square(b.black_piece[KING]);
  return exposure(k, black_king_pawn_squares[k], b.all_piece, b.white_piece, b.black_piece[KING]);
}
