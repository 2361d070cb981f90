// Word matching, number and keyword reading on input lines, shared by the command handlers
// and the search's input polls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Decimal text: leading white space, optional sign, digits to the first non-digit;
// 0 without digits, saturating at the signed 32-bit range.
int32_t read_decimal(const char* text);
// read_decimal of line from offset `from` on; an offset past the end reads as no digits.
int32_t read_decimal_at(const std::string& line, size_t from);
// Offset of the first occurrence of `word`, or -1. Offsets are kept in 16 bits signed, so
// a keyword that starts beyond character 32767 counts as absent.
int find_keyword(const std::string& line, const char* word);
// Offset just past `word` and the one character that separates it from what follows, or -1
// when the word is absent (as find_keyword).
int after_keyword(const std::string& line, const char* word);
// The number written after `word` and one separating character, if the word is present.
bool keyword_number(const std::string& line, const char* word, int32_t& value);
// The one word matcher, case-sensitive, over `length` characters at `text` (a line need
// not be terminated; a negative length, a failed read, matches nothing). The command loop
// takes a word as a prefix, anything may follow; the search's polling takes whole lines.
bool begins_with(const char* text, long length, const char* word);
bool begins_with(const std::string& line, const char* word);
bool line_is(const char* text, long length, const char* word);
