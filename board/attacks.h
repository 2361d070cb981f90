// Attack tests.
#pragma once
#include "board/bitboard.h"
#include "board/move.h"
#include "board/tables.h"

// Is square s attacked by the side's pieces? For the kings' squares and the castling squares
// (c1..g1 by black, c8..g8 by white) only: the pawn squares read follow the king tests.
bool attacked_by_black(int s, const Bitboard& b);
bool attacked_by_white(int s, const Bitboard& b);

// Is the side's king attacked? A side without a king is never in check.
bool king_check_white(const Bitboard& b);
bool king_check_black(const Bitboard& b);

// The squares a move of the side must start from for its king to be attacked after it:
// every square while the king stands attacked, else the side's kings and each piece that
// stands alone between the king and an enemy slider on its lines (no square without a king).
// En passant aside, a move from anywhere else leaves the king test's answer "not attacked":
// the enemy's pawns, knights and king stay put, a capture only takes an attacker away (its
// square stays occupied by the mover), and the square the move empties is the only one that
// can open a line, which it does only when nothing else stands on it (castling is a king
// move). One test per node then spares the full test for most of its moves.
U64 king_exposure_white(const Bitboard& b);
U64 king_exposure_black(const Bitboard& b);

// After a move of the side whose exposure is given: must the full king test run?
__attribute__((always_inline)) inline bool king_test_needed(U64 exposure, Move m) {
  return (exposure & square_bit[move_from(m)]) || move_kind(m) == MOVE_TAKING_PASSAGE;
}
