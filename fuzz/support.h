// What the in-process fuzz targets share: the engine's output caught in a file, the
// engine's own position check as a pass/fail test, a FEN writer and an independent
// judge of single moves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/bitboard.h"
#include "board/move.h"

// Sends standard output to a scratch file once, so the engine's warnings and check lines
// can be told apart per call. Returns what was written since `mark`.
void capture_stdout();
long output_mark();
std::string output_since(long mark);

// Prints the message and the input, then aborts: libFuzzer saves the input as a crash.
[[noreturn]] void fuzz_fault(const char* what, const std::string& detail);

// The fuzz input as one command line: no line feed can reach the command loop.
std::string as_line(const uint8_t* data, size_t size);

// Test_Bitboard's lines for the two records; empty when it sees them equal.
std::string position_differences(const Bitboard& expected, const Bitboard& actual);

// Every square holds at most one piece, and the occupancy sets and name arrays agree
// with the piece sets: the shape the engine's own moves keep.
bool well_formed(const Bitboard& b);

// FEN of a well-formed record, as "position fen ..." text that read_fen reads back.
std::string fen_line(const Bitboard& b);

// Null when the move is one the position allows the side to move (pseudo-legal: own king
// safety is the search's business), else why not. Written square by square, apart from
// the engine's tables. Needs a well-formed record.
const char* move_fault(const Bitboard& b, Move m);

// make/unmake of every generated move restores the record; each move passes move_fault;
// a well-formed record stays well-formed after every make.
void check_generated_moves(Bitboard& b);
