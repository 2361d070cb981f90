// Square tables, the evaluation's and the ones make keeps summed in the record: their type,
// the grid they are written in, and their sums over square sets.
#pragma once
#include <array>
#include <cstdint>
#include "board/bits.h"
#include "board/types.h"

typedef std::array<int8_t, 64> Square_Table;
typedef std::array<int16_t, 64> Square_Table16;

// Tables are written as grids the way a board is read, rank 8 in the first row and the a-file
// on the left; grid index (7 - rank) * 8 + file is square ^ 56. Mirroring a white table for
// black (same file, rank r <-> 9 - r) is the same index exchange.
template <typename Table>
constexpr Table flip_ranks(const Table& t) {
  Table r{};
  for (int s = 0; s < 64; ++s) r[s] = t[s ^ 56];
  return r;
}

template <typename Table>
constexpr Table from_grid(const Table& grid) { return flip_ranks(grid); }

template <typename Table>
constexpr Table mirror_for_black(const Table& white) { return flip_ranks(white); }

// Sum of a square table over the squares of a set.
template <typename Table>
inline int table_sum(const Table& table, U64 set) {
  int sum = 0;
  for_each_square(set, [&](int s) { sum += table[s]; });
  return sum;
}
