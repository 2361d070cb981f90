// Move ordering: killers, history, the exchange sort and the cut-off updates.
#pragma once
#include <cstdint>
#include "board/move.h"
#include "board/types.h"
#include "search/history.h"

// Killers are read and written by alpha-beta nodes, all below MAX_PLY.
constexpr int KILLER_PLIES = MAX_PLY + 1;
static_assert(KILLER_PLIES >= MAX_PLY, "every alpha-beta ply has its killer pair");
extern Move killer_1[KILLER_PLIES];
extern Move killer_2[KILLER_PLIES];

// Orders entries [first, end) by score, highest first; equal scores never exchanged.
void sort_section(Move_List& list, int first, int end);
// Index where the killers go: 1 when the capture section is non-empty and scores[0] >= 0.
int killer_start(const Move_List& list);
void place_killers(Move_List& list, uint8_t ply, int start);
void update_killers(uint8_t ply, Move move);
// colour 1 = white (history_white), 0 = black; i = index of the cut-off move.
void update_history(uint8_t colour, const Move_List& list, int i, uint8_t depth, uint8_t ply);
