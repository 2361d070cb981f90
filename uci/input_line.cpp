#include "uci/input_line.h"

#include <cstdio>
#include <cstring>

namespace {
bool input_good = true;

// Queued lines one after another, each as its length, its characters and a terminating
// zero (a line may hold a zero byte of its own); reading starts at `head`.
char look_ahead[LOOK_AHEAD_BYTES];
size_t head = 0, tail = 0;
constexpr size_t LENGTH_BYTES = sizeof(long);
}  // namespace

long read_input_line(char* buf) {
  buf[0] = '\0';
  if (!input_good) return -1;
  size_t n = 0;
  for (;;) {
    int c = std::getchar();
    if (c == EOF) {
      // A last line without a line feed is still delivered; the next read fails.
      input_good = false;
      buf[n] = '\0';
      return n > 0 ? static_cast<long>(n) : -1;
    }
    if (c == '\n') break;
    if (n == LINE_MAX_CHARS) {
      input_good = false;
      buf[n] = '\0';
      return -1;
    }
    buf[n++] = static_cast<char>(c);
  }
  buf[n] = '\0';
  return static_cast<long>(n);
}

bool input_line_queued() { return head < tail; }

long next_input_line(char* buf) {
  if (!input_line_queued()) return read_input_line(buf);
  long n;
  std::memcpy(&n, look_ahead + head, LENGTH_BYTES);
  std::memcpy(buf, look_ahead + head + LENGTH_BYTES, static_cast<size_t>(n) + 1);
  head += LENGTH_BYTES + static_cast<size_t>(n) + 1;
  if (head == tail) head = tail = 0;
  return n;
}

long read_ahead_line(const char*& line) {
  if (LOOK_AHEAD_BYTES - tail < LENGTH_BYTES + LINE_CAPACITY) return LOOK_AHEAD_FULL;
  char* at = look_ahead + tail + LENGTH_BYTES;
  long n = read_input_line(at);
  if (n < 0) return n;
  std::memcpy(look_ahead + tail, &n, LENGTH_BYTES);
  tail += LENGTH_BYTES + static_cast<size_t>(n) + 1;
  line = at;
  return n;
}

void drop_queued_lines() { head = tail = 0; }
