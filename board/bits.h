// Bit scans and counts on square sets. Callers never scan an empty set.
#pragma once
#include <cstdint>
#include "board/types.h"

// On 32-bit x86 the 64-bit scan builtins become library calls; two 32-bit halves are cheaper.
#if defined(__i386__)
inline int lowest_square(U64 set) {
  const uint32_t low = static_cast<uint32_t>(set);
  return low ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<uint32_t>(set >> 32));
}
inline int highest_square(U64 set) {
  const uint32_t high = static_cast<uint32_t>(set >> 32);
  return high ? 63 - __builtin_clz(high) : 31 - __builtin_clz(static_cast<uint32_t>(set));
}
#else
inline int lowest_square(U64 set) { return __builtin_ctzll(set); }
inline int highest_square(U64 set) { return 63 - __builtin_clzll(set); }
#endif

// Calls visit(square) for each square of the set, lowest first. On 32-bit x86 each half is
// walked with 32-bit operations (the low half holds the lower squares, so the order stays).
template <typename Visit>
__attribute__((always_inline)) inline void for_each_square(U64 set, Visit&& visit) {
#if defined(__i386__)
  for (uint32_t low = static_cast<uint32_t>(set); low; low &= low - 1) visit(__builtin_ctz(low));
  for (uint32_t high = static_cast<uint32_t>(set >> 32); high; high &= high - 1) visit(32 + __builtin_ctz(high));
#else
  for (; set; set &= set - 1) visit(__builtin_ctzll(set));
#endif
}

// Does test(square) hold for some square of the set? Walked lowest first, as above.
template <typename Test>
__attribute__((always_inline)) inline bool any_square(U64 set, Test&& test) {
#if defined(__i386__)
  for (uint32_t low = static_cast<uint32_t>(set); low; low &= low - 1)
    if (test(__builtin_ctz(low))) return true;
  for (uint32_t high = static_cast<uint32_t>(set >> 32); high; high &= high - 1)
    if (test(32 + __builtin_ctz(high))) return true;
#else
  for (; set; set &= set - 1)
    if (test(__builtin_ctzll(set))) return true;
#endif
  return false;
}

// Without the popcnt instruction (not assumed for either target) the builtin is a library
// call; the bit-parallel count is inline.
#if defined(__POPCNT__)
inline int pop_count(U64 set) { return __builtin_popcountll(set); }
#else
inline int pop_count_32(uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
inline int pop_count(U64 set) {
  return pop_count_32(static_cast<uint32_t>(set)) + pop_count_32(static_cast<uint32_t>(set >> 32));
}
#endif
