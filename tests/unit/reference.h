// The plain, straightforward versions of the hot board and ordering functions, kept for the
// differential tests: the engine's fast versions must match them exactly.
#pragma once
#include "board/bitboard.h"
#include "board/make_move.h"
#include "board/move.h"

namespace reference {

void generate_captures_white(Move_List& list, const Bitboard& b);
void generate_captures_black(Move_List& list, const Bitboard& b);
void generate_quiet_white(Move_List& list, const Bitboard& b);
void generate_quiet_black(Move_List& list, const Bitboard& b);
// Code of the first attacker found in the fixed test order, or 0.
uint8_t king_check_white(const Bitboard& b);
uint8_t king_check_black(const Bitboard& b);
uint8_t square_attacked_by_black(int s, const Bitboard& b);
uint8_t square_attacked_by_white(int s, const Bitboard& b);
void make_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
void make_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
void unmake_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
void unmake_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list);
// The whole node order at once: both sections sorted, killers placed, the hash move (when
// the slot's move half matches) brought to the front.
void sort_step(Move_List& list, int i, int end);
void sort_section(Move_List& list, int first, int end);
void order_moves(Move_List& list, Move killer1, Move killer2, bool hash_hit, Move hash_move);

}  // namespace reference
