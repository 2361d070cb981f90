// Front-end text handling: decimal numbers, the Hash value, go parameters and budgets.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "input/text.h"
#include "uci/command_loop.h"
#include "uci/fen.h"
#include "uci/go.h"

// Feeds literal command lines to the front end's parsers and checks the exact values that come
// back. The tests climb from number reading and keyword search, through the prefix and whole-line
// tests, to complete go lines. Go text passes through parsed() into a Go_Limits, and budget()
// hands that to compute_limits with an otherwise empty board. Each test builds its own input, so
// their order does not matter.
TEST(ReadDecimal, SkipsBlanksTakesSignStopsAtNonDigitAndSaturates) {
  struct Case {
    const char* text;
    // Results are clamped to the int32_t range, so 2147483648 gives 2147483647 instead of wrapping
    // negative. A sign needs a digit directly after it: in "- 5" the blank ends the number at 0.
    int32_t value;
  } cases[] = {
      {"42", 42},          {"   42", 42},       {"\t\n 7", 7},       {"-7x", -7},
      {"+5", 5},           {"abc", 0},         {"", 0},             {"- 5", 0},
      {"2147483647", INT32_MAX},               {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},     {"-2147483648", INT32_MIN},
      {"-99999999999", INT32_MIN},             {"12 34", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(read_decimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseHashValue, TakesLow16BitsOfTheNumberAfterHashValue) {
  struct Case {
    const char* line;
    // The number is read as 32 bits and then cut to 16, so 65537 leaves 1 and -1 leaves 65535. A
    // missing keyword, a missing number and 65536 all give 0, which setoption_command treats as no
    // change.
    uint16_t value;
  } cases[] = {
      {"setoption name Hash value 64", 64},
      {"setoption name Hash value 0", 0},
      {"setoption name Hash value 65536", 0},
      {"setoption name Hash value 65537", 1},
      {"setoption name Hash value abc", 0},
      {"setoption name Hash value -1", 65535},
      {"setoption name Hash value 2000", 2000},
      {"setoption name Threads value 4", 0},
      {"setoption name hash value 4", 0},
      {"setoption name Hash valueX12", 12},  // one separating character, whatever it is
      {"setoption name Hash value", 0},      // ends right after the words: nothing past the end is read
      {"setoption name Hash value ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_hash_value(c.line), c.value) << c.line;
}

TEST(FindKeyword, KeywordsBeyondSigned16BitOffsetsCountAsAbsent) {
  // The filler is 32764 characters and "depth" starts three into the go text, so it lands on
  // 32767, the largest signed 16-bit offset. One more filler character makes it 32768, and the
  // result is -1.
  std::string near = std::string(32767 - 3, 'x') + "go depth 3";
  EXPECT_EQ(find_keyword(near, "depth"), 32767);
  std::string far = std::string(32768 - 3, 'x') + "go depth 3";
  EXPECT_EQ(find_keyword(far, "depth"), -1);
  EXPECT_EQ(parse_hash_value(std::string(40000, ' ') + "Hash value 8"), 0);
}

// The command loop's prefix test and the polling's whole-line test, over counted
// characters: the text after them is not looked at (the polled lines are not terminated).
TEST(WordMatch, PrefixAndWholeLineOverCountedCharacters) {
  struct Case {
    const char* text;
    long length;
    const char* word;
    bool prefix, whole;
  } cases[] = {
      {"stop", 4, "stop", true, true},          {"stop ", 5, "stop", true, false},
      {"stop\r", 5, "stop", true, false},       {"stopped", 4, "stop", true, true},
      {"sto", 3, "stop", false, false},         {"stop", 3, "stop", false, false},
      {"Stop", 4, "stop", false, false},        {" stop", 5, "stop", false, false},
      {"ucinewgame", 10, "uci", true, false},   {"", 0, "uci", false, false},
      {"quit", -1, "quit", false, false},       {"", 0, "", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(begins_with(c.text, c.length, c.word), c.prefix) << '"' << c.text << "\" " << c.length;
    EXPECT_EQ(line_is(c.text, c.length, c.word), c.whole) << '"' << c.text << "\" " << c.length;
    // The std::string overload takes no count, so it is compared only on rows whose count covers
    // the whole text. Rows such as "stopped" with 4, or a length of -1, are left out.
    if (c.length >= 0 && c.length == static_cast<long>(std::strlen(c.text))) {
      EXPECT_EQ(begins_with(std::string(c.text), c.word), c.prefix) << '"' << c.text << '"';
    }
  }
}

namespace {

Go_Limits parsed(const std::string& line) {
  Go_Limits limits;
  parse_go(line, limits);
  return limits;
}

struct Budget {
  uint8_t depth_limit;
  double time_budget;
};

Budget budget(const std::string& go_line, uint8_t colour, uint16_t count) {
  Bitboard b{};
  b.colour_move = colour;
  Budget out{0, -1};
  compute_limits(parsed(go_line), b, count, out.depth_limit, out.time_budget);
  return out;
}

}  // namespace

TEST(ParseGo, ReadsEveryKeywordInAnyOrder) {
  Go_Limits g = parsed("go binc 500 winc 250 btime 9000 wtime 12000 movestogo 30");
  EXPECT_EQ(g.wtime, 12.0);
  EXPECT_EQ(g.btime, 9.0);
  EXPECT_EQ(g.winc, 0.25);
  EXPECT_EQ(g.binc, 0.5);
  EXPECT_EQ(g.depth, 255);
  EXPECT_EQ(g.movetime, -1);
  EXPECT_EQ(g.infinite, 0);

  // Depth is kept in 8 bits: 300 becomes 44, and -1 becomes 255, the same value a line without
  // depth gives.
  EXPECT_EQ(parsed("go depth 300").depth, 300 % 256);
  EXPECT_EQ(parsed("go depth -1").depth, 255);
  EXPECT_EQ(parsed("go depth").depth, 0);  // nothing after the word reads as 0, never past the end
  EXPECT_EQ(parsed("go movetime 1500").movetime, 1.5);
  EXPECT_EQ(parsed("go infinite").infinite, 1);
  EXPECT_EQ(parsed("go wtime -1000").wtime, -1);
}

TEST(ComputeLimits, WorkedBudgets) {
  struct Case {
    const char* line;
    uint8_t colour;
    uint16_t count;
    uint8_t depth_limit;
    // In seconds, or -1 when depth or infinite decides. Clock rows give (increment / 5 + time /
    // moves left) / 3 for the side to move, with moves left 60 - count / 2. For 300 s plus 2 s at
    // count 20 that is (0.4 + 300 / 50) / 3. At count 100 the expected 1.0 matches 20 moves left,
    // not 10. A movetime is also cut to a third.
    double time_budget;
  } cases[] = {
      {"go depth 6 wtime 1000", WHITE, 0, 6, -1},
      {"go depth 0", WHITE, 0, 0, -1},
      {"go depth 256", WHITE, 0, 0, -1},
      {"go infinite wtime 1000", WHITE, 0, 50, -1},
      {"go movetime 3000", WHITE, 0, 50, 1.0},
      {"go movetime 3000", BLACK, 0, 50, 1.0},
      {"go wtime 60000 btime 60000", WHITE, 0, 50, 1.0 / 3},
      {"go wtime 60000 btime 60000", WHITE, 100, 50, 1.0},
      {"go wtime 60000 btime 60000", WHITE, 41, 50, 60.0 / 40 / 3},  // 60 - 41 / 2 = 40 moves left
      {"go wtime 300000 winc 2000", WHITE, 20, 50, (0.4 + 6) / 3},
      {"go wtime 1000 btime 90000 binc 1000", BLACK, 0, 50, (0.2 + 1.5) / 3},
      {"go btime 60000", WHITE, 0, 50, (0.0 + (-1.0) / 60) / 3},
  };
  for (const Case& c : cases) {
    Budget got = budget(c.line, c.colour, c.count);
    EXPECT_EQ(got.depth_limit, c.depth_limit) << c.line;
    EXPECT_DOUBLE_EQ(got.time_budget, c.time_budget) << c.line << " count " << c.count;
  }
}
