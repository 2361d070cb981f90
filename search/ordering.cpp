#include "search/ordering.h"

Move killer_1[KILLER_PLIES];
Move killer_2[KILLER_PLIES];
int32_t history_white[7][64];
int32_t history_black[7][64];
