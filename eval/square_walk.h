// Sums of square tables over sets, for the evaluation (the walk itself: for_each_square in
// board/bits.h).
#pragma once
#include <cstdint>
#include "board/bits.h"
#include "board/types.h"

// Sum of a square table over the squares of a set.
template <typename Table>
inline int table_sum(const Table& table, U64 set) {
  int sum = 0;
  for_each_square(set, [&](int s) { sum += table[s]; });
  return sum;
}
