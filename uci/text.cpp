/*
 * Reads decimal numbers and finds words in a command line, returning 0 or -1 when there is nothing
 * to read or find.
 */
#include "uci/text.h"

int32_t read_decimal(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // The cap is 2^31 rather than INT32_MAX so that -2147483648 still comes out exactly; a
    // positive 2147483648 is cut to INT32_MAX below.
    if (value > 2147483648LL) value = 2147483648LL;  // saturated; keep reading digits
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

int32_t read_decimal_at(const std::string& line, size_t from) {
  if (from >= line.size()) return 0;
  return read_decimal(line.c_str() + from);
}

int find_keyword(const std::string& line, const char* word) {
  size_t at = line.find(word);
  if (at == std::string::npos || at > 32767) return -1;
  return static_cast<int>(at);
}
