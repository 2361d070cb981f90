// The evaluation as first written, one plain loop per term: the fast one must match it exactly.
#pragma once
#include <cstdint>
#include "board/bitboard.h"

int32_t reference_positional_value(const Bitboard& b);
