// The static score, white's view: the positional part and the material balance.
#pragma once
#include <cstdint>
#include "board/bitboard.h"

// Positional part, white minus black, material excluded.
int32_t positional_value(const Bitboard& b);

// The whole static score. Inline: the quiescence search calls it at every node.
inline int32_t static_score(const Bitboard& b) {
  return positional_value(b) + static_cast<int32_t>(b.value_white_material) -
         static_cast<int32_t>(b.value_black_material);
}
