#include "input/input_line.h"

#include <cstring>

#include "input/input_source.h"

namespace {
char standard_bytes[INPUT_BUFFER_BYTES];

// A block read always has room for this much.
constexpr size_t LEAST_READ = 4096;
// What the read-ahead lines may fill: the line after them and a block must fit behind.
constexpr size_t LOOK_AHEAD_ROOM = INPUT_BUFFER_BYTES - LINE_CAPACITY - LEAST_READ;
static_assert(LOOK_AHEAD_ROOM >= 3 * LINE_CAPACITY, "three read-ahead lines of the longest length fit");

// Moves the unconsumed bytes to the front.
void compact(Input_Buffer& in) {
  std::memmove(in.bytes, in.bytes + in.start, in.end - in.start);
  in.ahead -= in.start;
  in.end -= in.start;
  in.start = 0;
}

// The line at `at` (in.start or in.ahead), read from the source until its line feed is in
// the buffer, it is over-long or the input ends. Returns its length with `line` at it and
// moves `at` past the line and its line feed; or returns -1 and sets failed.
long take_line(Input_Buffer& in, size_t& at, const char*& line) {
  if (in.failed) return -1;
  size_t searched = at;
  for (;;) {
    const void* feed = std::memchr(in.bytes + searched, '\n', in.end - searched);
    if (feed != nullptr) {
      const size_t n = static_cast<size_t>(static_cast<const char*>(feed) - (in.bytes + at));
      if (n > LINE_MAX_CHARS) break;
      line = in.bytes + at;
      at += n + 1;
      return static_cast<long>(n);
    }
    if (in.end - at > LINE_MAX_CHARS) break;
    // `at` is in.start or in.ahead, so it moves along.
    if (INPUT_BUFFER_BYTES - in.end < LEAST_READ) compact(in);
    searched = in.end;
    long got = in.source.read_block(in.bytes + in.end, INPUT_BUFFER_BYTES - in.end);
    if (got <= 0) {
      // A last line without a line feed is still delivered; the next read fails.
      in.failed = true;
      if (in.end == at) return -1;
      const size_t n = in.end - at;
      line = in.bytes + at;
      at = in.end;
      return static_cast<long>(n);
    }
    in.end += static_cast<size_t>(got);
  }
  in.failed = true;
  return -1;
}
}  // namespace

Input_Buffer standard_input{{input_available, read_input_block}, standard_bytes, 0, 0, 0, false};

bool input_waiting(Input_Buffer& in) { return in.start < in.end || in.source.available() != 0; }

bool input_waiting_ahead(Input_Buffer& in) { return in.ahead < in.end || in.source.available() != 0; }

long next_input_line(Input_Buffer& in, char* buf) {
  buf[0] = '\0';
  const char* line = nullptr;
  long n;
  if (in.start < in.ahead) {
    // A read-ahead line: complete, or the last one before the end of the input.
    const void* feed = std::memchr(in.bytes + in.start, '\n', in.ahead - in.start);
    n = static_cast<long>(feed ? static_cast<const char*>(feed) - (in.bytes + in.start) : in.ahead - in.start);
    line = in.bytes + in.start;
    in.start += static_cast<size_t>(n) + (feed ? 1 : 0);
  } else {
    n = take_line(in, in.start, line);
    in.ahead = in.start;
    if (n < 0) return -1;
  }
  std::memcpy(buf, line, static_cast<size_t>(n));
  buf[n] = '\0';
  if (in.start == in.end) in.start = in.ahead = in.end = 0;
  return n;
}

long read_ahead_line(Input_Buffer& in, const char*& line) {
  if (in.ahead - in.start > LOOK_AHEAD_ROOM) return LOOK_AHEAD_FULL;
  return take_line(in, in.ahead, line);
}

void drop_queued_lines(Input_Buffer& in) {
  in.start = in.ahead;
  if (in.start == in.end) in.start = in.ahead = in.end = 0;
}
