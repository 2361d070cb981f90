// Attack tests.
#pragma once
#include "board/bitboard.h"

// Back-rank tests for castling: s on rank 1 (c1..g1) / rank 8 (c8..g8) only. Each returns
// the code of the first attacker found, or 0.
uint8_t square_attacked_by_black(int s, const Bitboard& b);
uint8_t square_attacked_by_white(int s, const Bitboard& b);

// Is the side's king attacked? A side without a king is never in check.
bool king_check_white(const Bitboard& b);
bool king_check_black(const Bitboard& b);
