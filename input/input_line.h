// The program's one input buffer over standard input, and the lines taken from it; shared
// by the command loop and the search's polling.
#pragma once
#include <cstddef>

constexpr size_t LINE_CAPACITY = 65534;  // including the terminating zero
constexpr size_t LINE_MAX_CHARS = LINE_CAPACITY - 1;

// Where a buffer's bytes come from: standard input (input/input_source.h) or a test's fake.
struct Input_Source {
  int (*available)();
  long (*read_block)(char* buf, size_t capacity);
};

// Room for three read-ahead lines of the longest length besides the line being read.
constexpr size_t INPUT_BUFFER_BYTES = 5u << 16;
constexpr long LOOK_AHEAD_FULL = -2;

// Input read in blocks and not yet consumed. [start, ahead) holds the complete lines the
// quiescence search's safety poll read ahead (the look-ahead queue), [ahead, end) the
// bytes after them. Everything the program has read and not consumed is here, so the
// readiness tests below see every character not yet consumed, as if nothing were buffered.
struct Input_Buffer {
  Input_Source source;
  char* bytes;  // INPUT_BUFFER_BYTES
  size_t start, ahead, end;
  // Set once the input has ended or failed: every later read of the source fails.
  bool failed;
};

// The program's buffer over standard input.
extern Input_Buffer standard_input;

// Non-zero when a line is waiting: the buffer holds an unconsumed byte, or (asked only
// when it holds none) the source has data. Never blocks.
bool input_waiting(Input_Buffer& in);
// The same for what lies beyond the read-ahead lines.
bool input_waiting_ahead(Input_Buffer& in);

// The next line: the oldest read-ahead line if there is one, else the line that follows.
// Reads up to the next line feed (consumed, not stored), storing at most LINE_MAX_CHARS
// characters into buf (LINE_CAPACITY bytes) and terminating it; returns the length.
// Returns -1 when the read fails: end of input with nothing read, a read error, or a line
// longer than LINE_MAX_CHARS. Once input has ended or failed, every later read fails.
long next_input_line(Input_Buffer& in, char* buf);
// Reads the line after the read-ahead ones onto the end of the queue and points `line`
// at it (valid until the next call on the buffer; not terminated). Returns its length,
// -1 when the read fails (nothing is queued), or LOOK_AHEAD_FULL without reading when
// the queue has no room for a line of the longest length.
long read_ahead_line(Input_Buffer& in, const char*& line);
// Forgets every read-ahead line.
void drop_queued_lines(Input_Buffer& in);
