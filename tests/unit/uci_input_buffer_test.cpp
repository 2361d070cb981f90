// The input buffer over a fake source: lines taken from blocks, the line bound, end of
// input, the readiness tests and the read-ahead queue; and the Windows text-mode reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "input/input_line.h"
#include "input/text_mode.h"

namespace {

// The source's blocks in order; READ_ERROR makes that read fail. After the last block
// every read meets the end of the input.
const std::string READ_ERROR;

struct Fake_Source {
  std::vector<std::string> blocks;
  size_t next = 0;
  int available_calls = 0;
  int reads = 0;
} fake;

// Data not yet read from the source.
int fake_available() {
  ++fake.available_calls;
  return fake.next < fake.blocks.size() ? 1 : 0;
}

long fake_read(char* buf, size_t capacity) {
  ++fake.reads;
  if (fake.next == fake.blocks.size()) return 0;
  std::string& block = fake.blocks[fake.next];
  if (block.empty()) {
    ++fake.next;
    return -1;
  }
  const size_t n = std::min(block.size(), capacity);
  std::memcpy(buf, block.data(), n);
  block.erase(0, n);
  if (block.empty()) ++fake.next;
  return static_cast<long>(n);
}

struct Fixture_Buffer {
  std::vector<char> storage = std::vector<char>(INPUT_BUFFER_BYTES);
  Input_Buffer in{{fake_available, fake_read}, storage.data(), 0, 0, 0, false};
  char line[LINE_CAPACITY];

  explicit Fixture_Buffer(std::vector<std::string> blocks) { fake = Fake_Source{std::move(blocks)}; }

  // The next line as text, or "<fail>".
  std::string next() {
    long n = next_input_line(in, line);
    if (n < 0) return "<fail>";
    EXPECT_EQ(line[n], '\0');
    return std::string(line, static_cast<size_t>(n));
  }
  std::string ahead() {
    const char* at = nullptr;
    long n = read_ahead_line(in, at);
    if (n == LOOK_AHEAD_FULL) return "<full>";
    if (n < 0) return "<fail>";
    return std::string(at, static_cast<size_t>(n));
  }
};

std::string text(const char* bytes, size_t n) { return std::string(bytes, n); }

}  // namespace

TEST(InputBuffer, LinesFromBlocksAsTheyCome) {
  const std::string longest(LINE_MAX_CHARS, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> blocks;
    std::vector<std::string> lines;  // then every read fails
  } cases[] = {
      {"one block, several lines", {"uci\nisready\n"}, {"uci", "isready"}},
      {"a line across blocks", {"uci\nis", "rea", "dy\n"}, {"uci", "isready"}},
      {"a byte a block", {"g", "o", "\n", "\n"}, {"go", ""}},
      {"empty lines", {"\n\n"}, {"", ""}},
      {"last line without a line feed", {"uci\nisre", "ady"}, {"uci", "isready"}},
      {"nothing at all", {}, {}},
      {"zero bytes and CR are kept", {text("a\0b\r\n", 5)}, {text("a\0b\r", 4)}},
      {"read error ends like the end of input", {"uci\nis", READ_ERROR, "ready\n"}, {"uci", "is"}},
      {"nothing read after the end", {"a", READ_ERROR, READ_ERROR, "b\n"}, {"a"}},
      {"longest line, line feed in the next block", {longest, "\nuci\n"}, {longest, "uci"}},
      {"longest line at the end of input", {"uci\n", longest}, {"uci", longest}},
      {"one character more fails", {"uci\n" + longest + "x\nuci\n"}, {"uci"}},
      {"also at the end of input", {"uci\n" + longest + "x"}, {"uci"}},
      {"one more, in pieces", {"uci\n", longest.substr(0, 999), longest.substr(999) + "x", "\n"}, {"uci"}},
  };
  for (const Case& c : cases) {
    Fixture_Buffer b(c.blocks);
    for (const std::string& expected : c.lines) EXPECT_EQ(b.next(), expected) << c.name;
    EXPECT_EQ(b.next(), "<fail>") << c.name;
    const int reads = fake.reads;
    EXPECT_EQ(b.next(), "<fail>") << c.name;
    EXPECT_EQ(fake.reads, reads) << c.name << ": the source was read after the input failed";
  }
}

TEST(InputBuffer, ReadinessAnswersFromTheBufferFirst) {
  Fixture_Buffer b({"stop\nquit\npartial"});
  EXPECT_TRUE(input_waiting(b.in));  // empty buffer: the source says so
  EXPECT_EQ(fake.available_calls, 1);
  EXPECT_EQ(b.next(), "stop");
  fake.available_calls = 0;
  // The source has nothing more, but the buffer has: both tests say "waiting" unasked.
  EXPECT_TRUE(input_waiting(b.in));
  EXPECT_TRUE(input_waiting_ahead(b.in));
  EXPECT_EQ(fake.available_calls, 0);
  EXPECT_EQ(b.ahead(), "quit");
  EXPECT_EQ(b.ahead(), "partial");  // at the end of input
  // Everything left is read ahead: the safety poll's test asks the source, the regular one
  // still answers from the queue.
  EXPECT_FALSE(input_waiting_ahead(b.in));
  EXPECT_EQ(fake.available_calls, 1);
  EXPECT_TRUE(input_waiting(b.in));
  EXPECT_EQ(fake.available_calls, 1);
  EXPECT_EQ(b.next(), "quit");
  EXPECT_EQ(b.next(), "partial");
  EXPECT_FALSE(input_waiting(b.in));
  EXPECT_EQ(b.next(), "<fail>");
}

TEST(InputBuffer, ReadAheadLinesKeepTheirTurnUntilDropped) {
  Fixture_Buffer b({"isready\ngo", " depth 3\nstop\nuci\n"});
  EXPECT_EQ(b.ahead(), "isready");
  EXPECT_EQ(b.ahead(), "go depth 3");
  EXPECT_EQ(b.next(), "isready");
  EXPECT_EQ(b.ahead(), "stop");
  drop_queued_lines(b.in);  // "go depth 3" and "stop" are gone; "uci" was not read ahead
  EXPECT_EQ(b.next(), "uci");
  EXPECT_EQ(b.next(), "<fail>");

  // A failed read-ahead queues nothing; the queued lines still come, then the failure.
  const std::string over(LINE_MAX_CHARS + 1, 'x');
  Fixture_Buffer f({"a\nb\n" + over + "\nc\n"});
  EXPECT_EQ(f.ahead(), "a");
  EXPECT_EQ(f.ahead(), "b");
  EXPECT_EQ(f.ahead(), "<fail>");
  EXPECT_EQ(f.next(), "a");
  EXPECT_EQ(f.next(), "b");
  EXPECT_EQ(f.next(), "<fail>");
}

TEST(InputBuffer, ReadAheadStopsWhenFullAndLosesNothing) {
  std::vector<std::string> lines, blocks;
  for (int i = 0; i < 8; ++i) lines.push_back(std::string(LINE_MAX_CHARS - 1, 'q') + static_cast<char>('0' + i));
  for (const std::string& line : lines) blocks.push_back(line + "\n");
  Fixture_Buffer b(blocks);
  int queued = 0;
  for (std::string got; (got = b.ahead()) != "<full>"; ++queued) ASSERT_EQ(got, lines[queued]);
  EXPECT_GE(queued, 3);
  const int reads = fake.reads;
  EXPECT_EQ(b.ahead(), "<full>");
  EXPECT_EQ(fake.reads, reads) << "a full queue reads nothing";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b.next(), lines[i]) << i;
  EXPECT_EQ(b.next(), "<fail>");
}

namespace {

// The reading as it was, a character at a time from the stream with a queue of whole
// lines in front: what the buffer must give, whatever its blocks.
struct Plain_Reader {
  std::string stream;
  size_t at = 0;
  bool good = true;
  std::deque<std::string> queue;

  bool read_line(std::string& out) {
    out.clear();
    if (!good) return false;
    for (;;) {
      if (at == stream.size()) {
        good = false;
        return !out.empty();
      }
      const char c = stream[at++];
      if (c == '\n') return true;
      if (out.size() == LINE_MAX_CHARS) {
        good = false;
        return false;
      }
      out += c;
    }
  }
  bool next(std::string& out) {
    if (queue.empty()) return read_line(out);
    out = queue.front();
    queue.pop_front();
    return true;
  }
};

}  // namespace

TEST(InputBuffer, SameLinesAsCharacterReadingOverManyBlockSplits) {
  std::mt19937 rng(16);
  for (int round = 0; round < 40; ++round) {
    // Long inputs, several times the buffer, with lines near the bound and odd bytes.
    std::string input;
    while (input.size() < 3 * INPUT_BUFFER_BYTES) {
      size_t length = rng() % 4 == 0 ? LINE_MAX_CHARS - rng() % 3 : rng() % 3000;
      if (round % 10 == 9 && rng() % 40 == 0) length = LINE_MAX_CHARS + 1;  // ends the input
      for (size_t i = 0; i < length; ++i) input += "ab\r\0 "[rng() % 5];
      input += '\n';
    }
    if (round % 2) input.pop_back();  // a last line without a line feed
    std::vector<std::string> blocks;
    for (size_t at = 0; at < input.size();) {
      const size_t size = rng() % 3 == 0 ? 1 + rng() % 7 : 1 + rng() % 70000;
      blocks.push_back(input.substr(at, size));
      at += size;
    }
    Plain_Reader plain;
    plain.stream = input;
    Fixture_Buffer b(blocks);
    for (int step = 0;; ++step) {
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
      if (plain.good) {
        EXPECT_EQ(input_waiting(b.in), !plain.queue.empty() || plain.at < input.size());
      }
      std::string expected;
      if (plain.queue.size() < 3 && rng() % 3 == 0) {
        if (plain.good) {
          EXPECT_EQ(input_waiting_ahead(b.in), plain.at < input.size());
        }
        const bool ok = plain.read_line(expected);
        if (ok) plain.queue.push_back(expected);
        ASSERT_EQ(b.ahead(), ok ? expected : "<fail>");
      } else if (rng() % 20 == 0) {
        plain.queue.clear();
        drop_queued_lines(b.in);
      } else {
        const bool ok = plain.next(expected);
        ASSERT_EQ(b.next(), ok ? expected : "<fail>");
        if (!ok) break;
      }
    }
  }
}

namespace {

// Text mode as the C runtime reads a character at a time: CR LF is LF, a Ctrl-Z ends it.
std::string plain_text_mode(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size() && raw[i] != '\x1a'; ++i)
    if (raw[i] != '\r' || i + 1 == raw.size() || raw[i + 1] != '\n') out += raw[i];
  return out;
}

// Everything text_mode_read gives over the blocks, until it returns 0 or less.
std::string text_mode_all(const std::vector<std::string>& blocks, size_t capacity, long* last = nullptr) {
  fake = Fake_Source{blocks};
  Text_Mode_State state{};
  std::string out;
  std::vector<char> buf(capacity);
  for (;;) {
    long n = text_mode_read(state, buf.data(), capacity, fake_read);
    if (n <= 0) {
      if (last) *last = n;
      return out;
    }
    EXPECT_LE(static_cast<size_t>(n), capacity);
    out.append(buf.data(), static_cast<size_t>(n));
  }
}

}  // namespace

TEST(TextMode, TranslatesAsTheRuntimeWhereverBlocksEnd) {
  struct Case {
    std::vector<std::string> blocks;
    std::string bytes;
  } cases[] = {
      {{"isready\r\n"}, "isready\n"},
      {{"isready\r", "\n"}, "isready\n"},
      {{"\r", "\n", "\r", "\n"}, "\n\n"},
      {{"a\r\rb\r"}, "a\r\rb\r"},
      {{"\r", "\r", "\n"}, "\r\n"},
      {{"x\r\n\r\n"}, "x\n\n"},
      {{"ab\x1a" "cd\n"}, "ab"},
      {{"ab", "\x1a", "cd\n"}, "ab"},
      {{"\r", "\x1a\n"}, "\r"},
      {{"\n\r"}, "\n\r"},
      {{text("\0\r\n", 3)}, text("\0\n", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_mode_all(c.blocks, 64), c.bytes) << c.bytes;
    EXPECT_EQ(text_mode_all(c.blocks, 2), c.bytes) << c.bytes;
  }
  // After a Ctrl-Z the source is not read again.
  text_mode_all({"a\x1a", "b"}, 64);
  EXPECT_EQ(fake.next, 1u);
  long last = 1;
  text_mode_all({"a", READ_ERROR}, 64, &last);
  EXPECT_EQ(last, -1);

  std::mt19937 rng(26);
  for (int round = 0; round < 300; ++round) {
    std::string raw;
    for (int i = 0, n = static_cast<int>(rng() % 60); i < n; ++i) raw += "\r\n\ra\x1a"[rng() % (round % 3 ? 4 : 5)];
    std::vector<std::string> blocks;
    for (size_t at = 0; at < raw.size();) {
      const size_t size = 1 + rng() % 5;
      blocks.push_back(raw.substr(at, size));
      at += size;
    }
    EXPECT_EQ(text_mode_all(blocks, 2 + rng() % 6), plain_text_mode(raw)) << round;
  }
}
