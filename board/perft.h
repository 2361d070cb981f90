// Leaf counts of the legal move tree, walked with the engine's own generators, make and
// unmake and check test. The perft tool and the board tests count with these.
#pragma once
#include <cstdint>
#include "board/bitboard.h"
#include "board/make_move.h"
#include "board/move.h"

// Deepest tree the undo stack (indexed by ply) can hold.
constexpr int PERFT_MAX_DEPTH = UNDO_STACK_SIZE - 1;

// Leaves depth (at least 1) plies below b, for the side the function names; the walk
// starts its undo records at ply.
uint64_t perft_white(Bitboard& b, int depth, uint8_t ply);
uint64_t perft_black(Bitboard& b, int depth, uint8_t ply);
// For the side to move, from ply 0; depth 0 counts the position itself.
uint64_t perft(Bitboard& b, int depth);

// The legal root moves in generation order, each with the leaves below b that start with it.
struct Perft_Division {
  Move moves[MOVE_LIST_SIZE];
  uint64_t nodes[MOVE_LIST_SIZE];
  int count;
};
// Depth at least 1, for the side the function names or, without a side, the side to move.
void perft_divide_white(Bitboard& b, int depth, Perft_Division& out);
void perft_divide_black(Bitboard& b, int depth, Perft_Division& out);
void perft_divide(Bitboard& b, int depth, Perft_Division& out);
