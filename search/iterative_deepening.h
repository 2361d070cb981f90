// The driver of one go: deepen, report every iteration, then print bestmove.
#pragma once
#include <cstdint>
#include "board/bitboard.h"
#include "board/types.h"

// No search goes deeper than this many iterations, whatever the go line asks.
constexpr uint8_t MAX_DEPTH = 50;
static_assert(MAX_DEPTH < MAX_PLY, "the ply limit never cuts an iteration short of its own depth");

// Readies a search from b: the record's material and square sums and its key, the key path,
// the stop and poll counters, empty history tables. The driver starts every go with it.
void prepare_search(Bitboard& b);

void Iterative_Deepening(Bitboard& b, uint8_t depth_limit, double time_budget);
