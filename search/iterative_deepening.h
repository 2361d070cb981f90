// The driver of one go: deepen, report every iteration, then print bestmove.
#pragma once
#include <cstdint>
#include "board/bitboard.h"

void Iterative_Deepening(Bitboard& b, uint8_t depth_limit, double time_budget);
