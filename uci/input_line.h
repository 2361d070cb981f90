// Bounded line reading from standard input, shared by the command loop and the search's polling.
#pragma once
#include <cstddef>

constexpr size_t LINE_CAPACITY = 65534;  // including the terminating zero
constexpr size_t LINE_MAX_CHARS = LINE_CAPACITY - 1;

// Reads up to the next line feed (consumed, not stored), storing at most LINE_MAX_CHARS
// characters into buf (LINE_CAPACITY bytes) and terminating it; returns the length.
// Returns -1 when the read fails: end of input with nothing read, a read error, or a line
// longer than LINE_MAX_CHARS. Once input has ended or failed, every later read fails.
long read_input_line(char* buf);
