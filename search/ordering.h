// Move ordering: killers, history, the exchange sort and the cut-off updates.
// The contract: every order made here is, ties included, the one the plain procedure gives
// (sort every section by exchanges, place the killers, bring the hash move to the front),
// which the unit tests keep written out in tests/unit/reference.cpp and compare with; the
// searches' output depends on it. The forms here only get there faster.
#pragma once
#include <cstdint>
#include "board/move.h"
#include "board/types.h"
#include "board/movegen.h"

// Killers are read and written by alpha-beta nodes, all below MAX_PLY.
constexpr int KILLER_PLIES = MAX_PLY + 1;
static_assert(KILLER_PLIES >= MAX_PLY, "every alpha-beta ply has its killer pair");
extern Move killer_1[KILLER_PLIES];
extern Move killer_2[KILLER_PLIES];

// Orders entries [first, end) by score, highest first, as the plain exchange sort does: for
// each i in turn, entry i is exchanged with every later entry that scores strictly higher
// than it at the time (not a stable sort).
void sort_section(Move_List& list, int first, int end);
// One step of that sort: brings the entry that sort_section leaves at index i there, once
// steps first..i-1 are done. Stepping i = first, first + 1, ... gives the same order.
void sort_step(Move_List& list, int i, int end);

// A node's move order handed out one move at a time: the same order as sorting both
// sections, placing the killers and bringing the hash move to the front, but each quiet
// move is selected only when the node comes to try it.
struct Move_Order {
  Move front[4];      // the moves placed ahead of the sorted order: hash move, killers
  uint8_t front_count;
  uint8_t skip_count;  // front moves still to be met (and passed over) in the sorted order
  uint8_t next;        // next index of the sorted order to take
  uint8_t sorted;      // indices of the sorted order already final
  uint8_t offset;      // where index 0 of the sorted order lies in the list
};
// hash_hit: the table's move half holds this position, with hash_move its move.
void start_order(Move_List& list, Move_Order& order, uint8_t ply, bool hash_hit, Move hash_move);
// Puts the move the node tries i-th at list.moves[i]; called for i = 0, 1, 2, ... in turn.
void next_in_order(Move_List& list, Move_Order& order, int i);
// Index where the killers go: 1 when the capture section is non-empty and scores[0] >= 0.
int killer_start(const Move_List& list);
void place_killers(Move_List& list, uint8_t ply, int start);
void update_killers(uint8_t ply, Move move);
// colour: WHITE or BLACK, whose history table is updated; i = index of the cut-off move.
void update_history(uint8_t colour, const Move_List& list, int i, uint8_t depth, uint8_t ply);
