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

// The look-ahead queue: lines the quiescence search's safety poll read before their turn.
// They wait there, in order, in front of standard input.
constexpr size_t LOOK_AHEAD_BYTES = 1u << 18;  // room for three lines of the longest length
constexpr long LOOK_AHEAD_FULL = -2;

// The oldest queued line if there is one, else read_input_line; same results.
long next_input_line(char* buf);
bool input_line_queued();
// Reads one line from standard input onto the end of the queue and points `line` at it.
// Returns its length, -1 when the read fails (nothing is queued), or LOOK_AHEAD_FULL
// without reading when the queue has no room for a line of the longest length.
long read_ahead_line(const char*& line);
// Forgets every queued line.
void drop_queued_lines();
