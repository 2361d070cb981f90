// Attack tests.
#pragma once
#include "board/bitboard.h"

// Is square s attacked by the side's pieces? For the kings' squares and the castling squares
// (c1..g1 by black, c8..g8 by white) only: the pawn squares read follow the king tests.
bool attacked_by_black(int s, const Bitboard& b);
bool attacked_by_white(int s, const Bitboard& b);

// Is the side's king attacked? A side without a king is never in check.
bool king_check_white(const Bitboard& b);
bool king_check_black(const Bitboard& b);
