#include "board/movegen.h"

void generate_moves(Move_List& list, const Bitboard& b) {
  if (b.colour_move == 1) {
    generate_captures_white(list, b);
    generate_quiet_white(list, b);
  } else {
    generate_captures_black(list, b);
    generate_quiet_black(list, b);
  }
}
