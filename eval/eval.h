// Positional part of the static score, white minus black, material excluded.
#pragma once
#include <cstdint>
#include "board/bitboard.h"

int32_t positional_value(const Bitboard& b);
