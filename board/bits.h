// Bit scans and counts on square sets. Callers never scan an empty set.
#pragma once
#include "board/bitboard.h"

inline int lowest_square(U64 set) { return __builtin_ctzll(set); }
inline int highest_square(U64 set) { return 63 - __builtin_clzll(set); }
inline int pop_count(U64 set) { return __builtin_popcountll(set); }
