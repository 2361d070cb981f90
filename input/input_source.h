// The system's standard input, one small unit per platform (input_source_posix.cpp,
// input_source_windows.cpp). The program's input buffer sits above it (input/input_line.h)
// and is the same everywhere.
#pragma once
#include <cstddef>

// Non-zero when standard input holds data not yet read by the program; never blocks.
int input_available();
// Reads what standard input has now: at least one byte (blocking until some arrives),
// at most `capacity`. Returns the count, 0 at end of input, -1 on a read error.
long read_input_block(char* buf, size_t capacity);
