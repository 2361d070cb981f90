// zorva-perft DEPTH [FEN]: counts the leaves of the legal move tree with the engine's own
// reader, generators, make/unmake and check test, one line per legal root move.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "uci/fen.h"
#include "uci/position.h"

namespace {

// Root: the same walk, with a count per legal move in generation order.
uint64_t perft_root(Bitboard& b, int depth) {
  const bool white = b.colour_move == WHITE;
  Move_List list;
  generate_moves(list, b);
  uint64_t total = 0;
  for (int i = 0; i < list.end_list; ++i) {
    uint64_t nodes = 0;
    bool legal;
    if (white) {
      make_move_white(undo_stack, b, i, 0, list);
      legal = !king_check_white(b);
      if (legal && depth > 1) nodes = perft_black(b, depth - 1, 1);
      unmake_move_white(undo_stack, b, i, 0, list);
    } else {
      make_move_black(undo_stack, b, i, 0, list);
      legal = !king_check_black(b);
      if (legal && depth > 1) nodes = perft_white(b, depth - 1, 1);
      unmake_move_black(undo_stack, b, i, 0, list);
    }
    if (!legal) continue;
    if (depth == 1) nodes = 1;
    char text[6];
    move_text(list.moves[i], text);
    std::printf("%s: %" PRIu64 "\n", text, nodes);
    total += nodes;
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
