// The go line and the option line: the limits and the table size one line turns into,
// checked against their documented ranges, and the decimal reader against the C library.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/bitboard.h"
#include "fuzz/support.h"
#include "hash/hash.h"
#include "input/text.h"
#include "uci/command_loop.h"
#include "uci/fen.h"
#include "uci/go.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  capture_stdout();
  return 0;
}

namespace {

constexpr double MARKER = -1;
// Seconds in the widest millisecond count a go line can carry.
constexpr double WIDEST = 2147483.648;

int32_t reference_decimal(const char* text) {
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A clock field: its marker, or a whole number of milliseconds in 32-bit range.
bool clock_field_sound(double seconds, double unset) {
  if (seconds == unset) return true;
  if (!std::isfinite(seconds) || std::fabs(seconds) > WIDEST) return false;
  const double ms = seconds * 1000;
  return std::fabs(ms - std::nearbyint(ms)) < 1e-3;
}

void check_limits(const std::string& line, uint16_t count, uint8_t side) {
  Go_Limits limits{-1, -1, 0, 0, 255, -1, 0};
  parse_go(line, limits);
  if (!clock_field_sound(limits.wtime, MARKER) || !clock_field_sound(limits.btime, MARKER) ||
      !clock_field_sound(limits.winc, 0) || !clock_field_sound(limits.binc, 0) ||
      !clock_field_sound(limits.movetime, MARKER) || limits.infinite > 1)
    fuzz_fault("a go field outside its range", line);
  const bool usable = limits.wtime != MARKER || limits.btime != MARKER || limits.depth != 255 ||
                      limits.movetime != MARKER || limits.infinite;
  if (!usable) return;  // check_go ends the program here

  Bitboard b;
  clear_position(b);
  b.colour_move = side;
  uint8_t depth_limit = 0;
  double budget = -1;
  compute_limits(limits, b, count, depth_limit, budget);
  if (limits.depth != 255) {
    if (depth_limit != limits.depth || budget != -1) fuzz_fault("a given depth does not rule alone", line);
  } else if (depth_limit != 50) {
    fuzz_fault("a search without a depth is not capped at 50 iterations", line);
  }
  // No budget, or a third of at most a whole clock plus a fifth of an increment.
  if (budget != -1 && (!std::isfinite(budget) || std::fabs(budget) > (WIDEST + WIDEST * 0.2) / 3))
    fuzz_fault("a time budget out of range", line);
  if ((limits.depth != 255 || limits.infinite) && budget != -1)
    fuzz_fault("a time budget for a clock-free search", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line = as_line(data, size);
  const uint16_t count = size ? data[0] : 0;
  check_limits(line, count, 1);
  check_limits(line, count, 0);

  const int32_t v = read_decimal(line.c_str());
  if (v != reference_decimal(line.c_str())) fuzz_fault("read_decimal differs from strtoll", line);

  const uint16_t megabytes = parse_hash_value(line);
  if (find_keyword(line, "Hash value") < 0 && megabytes != 0) fuzz_fault("a size without \"Hash value\"", line);
  if (megabytes != 0) {
    // The largest power-of-two entry count that fits in the size clamped to 1..1024 MB.
    const uint64_t bytes = uint64_t(megabytes < 1 ? 1 : megabytes > 1024 ? 1024 : megabytes) << 20;
    const uint64_t count_fit = hash_entry_count(megabytes);
    if (count_fit == 0 || (count_fit & (count_fit - 1)) || count_fit * sizeof(Hash_Entry) > bytes ||
        2 * count_fit * sizeof(Hash_Entry) <= bytes)
      fuzz_fault("a table size outside 1..1024 megabytes or not the largest that fits", line);
  }
  return 0;
}
