// Pseudo-legal move generation into a node's list, in the engine's fixed order.
#pragma once
#include "board/bitboard.h"
#include "board/move.h"

// The history tables, [piece code][to-square] per colour: the quiet generator scores its
// moves by them; the search clears them for each go and its move ordering updates them.
extern int32_t history_white[7][64];
extern int32_t history_black[7][64];

// Captures, promotions and en-passant captures; starts the list at 0.
void generate_captures_white(Move_List& list, const Bitboard& b);
void generate_captures_black(Move_List& list, const Bitboard& b);
// Everything else, appended from end_list; quiet moves scored by history.
void generate_quiet_white(Move_List& list, const Bitboard& b);
void generate_quiet_black(Move_List& list, const Bitboard& b);
// Both generators for the side to move, for callers outside the search.
void generate_moves(Move_List& list, const Bitboard& b);
