// Leaf counts of the legal move tree, walked with the engine's own generators, make and
// unmake and check test. The perft tool and the board tests count with these.
#pragma once
#include <cstdint>
#include "board/bitboard.h"
#include "board/make_move.h"

// Deepest tree the undo stack (indexed by ply) can hold.
constexpr int PERFT_MAX_DEPTH = UNDO_STACK_SIZE - 1;

// Leaves depth (at least 1) plies below b, for the side the function names; the walk
// starts its undo records at ply.
uint64_t perft_white(Bitboard& b, int depth, uint8_t ply);
uint64_t perft_black(Bitboard& b, int depth, uint8_t ply);
// For the side to move, from ply 0; depth 0 counts the position itself.
uint64_t perft(Bitboard& b, int depth);
