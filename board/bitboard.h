// The position record: one live instance, made and unmade in place by the search.
#pragma once
#include <cstdint>
#include "board/types.h"

// Indexed by piece code; the king carries no material.
constexpr uint16_t material_value[7] = {0, 100, 400, 400, 600, 1200, 0};

struct Bitboard {
  U64 all_piece;
  U64 all_white_piece;
  U64 all_black_piece;
  U64 white_piece[7];
  U64 black_piece[7];
  uint8_t white_name_from_coord[64];
  uint8_t black_name_from_coord[64];
  uint8_t colour_move;
  uint8_t taking_passage_yes;
  uint8_t taking_passage_x;
  uint8_t taking_passage_y;
  uint8_t castling_Q;
  uint8_t castling_K;
  uint8_t castling_q;
  uint8_t castling_k;
  // The sums follow the rights: unmake puts them back with them (board/make_move.h).
  uint16_t value_white_material;
  uint16_t value_black_material;
  // Knight and bishop square-table sums, white's minus black's (board/minor_squares.h).
  int16_t value_minor_squares;
  U64 hash_key;
};

extern Bitboard bitboard;

// Sum of material_value over the pawn..queen sets of one colour (king not counted).
uint16_t material_sum(const U64 pieces[7]);
