/*
 * Reads numbers and matches words through stacked stateless helpers: keyword_number finds its
 * offset with after_keyword, then parses there, so find_keyword's offset limit and read_decimal's
 * saturation carry through.
 */
#include "input/text.h"

#include <cstring>

int32_t read_decimal(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // The cap is one above INT32_MAX, so "-2147483648" negates exactly to INT32_MIN, while the
    // positive form is lowered below.
    if (value > 2147483648LL) value = 2147483648LL;  // saturated; keep reading digits
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

int32_t read_decimal_at(const std::string& line, size_t from) {
  // after_keyword can point past the end: "depth" alone gives 6 in a line of size 5.
  if (from >= line.size()) return 0;
  return read_decimal(line.c_str() + from);
}

int find_keyword(const std::string& line, const char* word) {
  size_t at = line.find(word);
  if (at == std::string::npos || at > 32767) return -1;
  return static_cast<int>(at);
}

int after_keyword(const std::string& line, const char* word) {
  int at = find_keyword(line, word);
  return at < 0 ? -1 : at + static_cast<int>(std::strlen(word)) + 1;
}

bool keyword_number(const std::string& line, const char* word, int32_t& value) {
  int at = after_keyword(line, word);
  // An absent word leaves `value` untouched; a word without digits returns true with 0.
  if (at < 0) return false;
  value = read_decimal_at(line, static_cast<size_t>(at));
  return true;
}

bool begins_with(const char* text, long length, const char* word) {
  const size_t n = std::strlen(word);
  // The sign is tested before the cast, which would turn -1 into a huge length.
  return length >= 0 && static_cast<size_t>(length) >= n && std::memcmp(text, word, n) == 0;
}

bool begins_with(const std::string& line, const char* word) {
  return begins_with(line.data(), static_cast<long>(line.size()), word);
}

bool line_is(const char* text, long length, const char* word) {
  return length == static_cast<long>(std::strlen(word)) && begins_with(text, length, word);
}
