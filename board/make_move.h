// Make and unmake on the position record. The key is left to the caller.
#pragma once
#include "board/bitboard.h"
#include "board/move.h"

// State that cannot be recomputed from the move word, saved per ply.
struct Undo {
  uint8_t taking_passage_yes;
  uint8_t taking_passage_x;
  uint8_t taking_passage_y;
  uint8_t castling_Q;
  uint8_t castling_K;
  uint8_t castling_q;
  uint8_t castling_k;
};

// A move is made at every ply below MAX_PLY; the spare entries past it are never used.
constexpr int UNDO_STACK_SIZE = MAX_PLY + 5;
static_assert(UNDO_STACK_SIZE > MAX_PLY, "the deepest node makes its moves into undo[MAX_PLY - 1]");
extern Undo undo_stack[UNDO_STACK_SIZE];

// Plays list.moves[index]; fills undo[ply].
void make_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
void make_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
// Takes back the same move made at the same ply.
void unmake_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
void unmake_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
