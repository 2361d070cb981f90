// zorva-perft DEPTH [FEN]: counts the leaves of the legal move tree with the engine's own
// reader, generators, make/unmake and check test, one line per legal root move.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/perft.h"
#include "uci/fen.h"
#include "uci/position.h"

namespace {

// One line per legal root move in generation order, then the total.
uint64_t perft_root(Bitboard& b, int depth) {
  Perft_Division division;
  perft_divide(b, depth, division);
  uint64_t total = 0;
  for (int i = 0; i < division.count; ++i) {
    char text[6];
    move_text(division.moves[i], text);
    std::printf("%s: %" PRIu64 "\n", text, division.nodes[i]);
    total += division.nodes[i];
  }
  return total;
}

bool parse_depth(const char* s, int& depth) {
  if (!*s) return false;
  depth = 0;
  for (; *s; ++s) {
    if (*s < '0' || *s > '9') return false;
    depth = depth * 10 + (*s - '0');
    if (depth > PERFT_MAX_DEPTH) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int depth;
  if (argc < 2 || !parse_depth(argv[1], depth)) {
    std::printf("usage: zorva-perft DEPTH [FEN]   (DEPTH 0..%d; FEN defaults to the initial position)\n",
                PERFT_MAX_DEPTH);
    return 2;
  }
  // Without a FEN: the start line the position command uses.
  std::string line = START_LINE;
  if (argc > 2) {
    line = "position fen ";
    for (int a = 2; a < argc; ++a) {
      if (a > 2) line += ' ';
      line += argv[a];
    }
  }
  read_fen(line, bitboard);
  const uint64_t nodes = depth == 0 ? 1 : perft_root(bitboard, depth);
  std::printf("Nodes searched: %" PRIu64 "\n", nodes);
  return 0;
}
