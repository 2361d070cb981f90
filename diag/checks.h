// Run-time consistency checks of every search, and the trace file opened around it.
#pragma once
#include <cstdint>
#include "board/bitboard.h"
#include "board/move.h"

// One line per field of the record that differs from the copy taken before the root loop.
void Test_Bitboard(const Bitboard& test, const Bitboard& b);
// After an iteration: material balance and key against the values the search started with.
void Test_Deepening(const Bitboard& b, int32_t balance, U64 key);
// After the search: the key again, and the root's best squares against the line's first move.
void Test_Best_Move(const Bitboard& b, U64 key, uint8_t best_from, uint8_t best_to, Move first);

void open_trace_file();
void close_trace_file();
