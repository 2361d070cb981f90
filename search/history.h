// The history tables, [piece code][to-square] per colour: the quiet generator scores by
// them, move ordering (ordering.cpp) owns and updates them.
#pragma once
#include <cstdint>

extern int32_t history_white[7][64];
extern int32_t history_black[7][64];
