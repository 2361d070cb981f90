// Visiting the squares of a set in ascending order, for the evaluation's sums.
#pragma once
#include <cstdint>
#include "board/types.h"

// On 32-bit x86 by 32-bit halves: clearing the lowest bit of a 64-bit set and scanning it
// take several instructions each there, on one half a single one.
template <typename Visit>
inline void for_each_square(U64 set, Visit visit) {
#if defined(__i386__)
  for (uint32_t low = static_cast<uint32_t>(set); low; low &= low - 1) visit(__builtin_ctz(low));
  for (uint32_t high = static_cast<uint32_t>(set >> 32); high; high &= high - 1)
    visit(32 + __builtin_ctz(high));
#else
  for (; set; set &= set - 1) visit(__builtin_ctzll(set));
#endif
}

// Sum of a square table over the squares of a set.
template <typename Table>
inline int table_sum(const Table& table, U64 set) {
  int sum = 0;
  for_each_square(set, [&](int s) { sum += table[s]; });
  return sum;
}
