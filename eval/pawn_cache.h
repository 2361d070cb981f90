// The pawn-structure terms of the evaluation, kept per pair of pawn sets: they depend on
// nothing else, so an entry found for the same two sets is exact.
#pragma once
#include <cstdint>
#include "board/types.h"

// Which pawn table a side uses: chosen by the opponent's material and the own king square.
enum Pawn_Table : uint8_t { PAWN_TABLE_END, PAWN_TABLE_QSIDE, PAWN_TABLE_KSIDE, PAWN_TABLE_CENTRE };

struct Pawn_Entry {
  U64 white_pawns;
  U64 black_pawns;
  int32_t structure;           // free files, passed and doubled pawns; white minus black
  int16_t white_table_sum[4];  // sum of white's pawn squares in each pawn table
  int16_t black_table_sum[4];
};

// The entry of these two pawn sets, computed now unless it is held already.
const Pawn_Entry& pawn_entry(U64 white_pawns, U64 black_pawns);
