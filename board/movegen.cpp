/*
 * Holds the history tables and runs the side's two generators, captures first because they start
 * the list that quiet moves extend.
 */
#include "board/movegen.h"

int32_t history_white[7][64];
int32_t history_black[7][64];

void generate_moves(Move_List& list, const Bitboard& b) {
  if (b.colour_move == WHITE) {
    generate_captures_white(list, b);
    generate_quiet_white(list, b);
  } else {
    generate_captures_black(list, b);
    generate_quiet_black(list, b);
  }
}
