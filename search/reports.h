// Everything a search writes: currmove lines, root and iteration reports, bestmove.
#pragma once
#include <cstdint>
#include "board/bitboard.h"
#include "board/move.h"
#include "search/search_state.h"

void print_currmove(const Move_List& list, int index, uint8_t number, uint8_t depth);
// side: WHITE or BLACK, to move at the root; score from white's point of view.
void print_root_info(uint8_t side, const PV_Line& line, U64 nodes, uint8_t depth, int32_t score);
void print_iteration_info(const Bitboard& b, uint8_t depth, U64 nodes, double seconds, int32_t score,
                          uint8_t& mate_found);
// The first move of best_line; "0000" when have_move is 0.
void print_bestmove(uint8_t have_move);

// Integer part of nodes / seconds as a signed 32-bit value; out of range gives INT32_MIN.
int32_t nodes_per_second(U64 nodes, double seconds);
