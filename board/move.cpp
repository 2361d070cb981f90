#include "board/move.h"

void move_text(Move m, char out[6]) {
  static const char promotion_letter[7] = {'x', 'p', 'n', 'b', 'r', 'q', 'k'};
  unsigned from = move_from(m), to = move_to(m);
  out[0] = static_cast<char>('a' + from % 8);
  out[1] = static_cast<char>('1' + from / 8);
  out[2] = static_cast<char>('a' + to % 8);
  out[3] = static_cast<char>('1' + to / 8);
  int n = 4;
  unsigned kind = move_kind(m);
  if (is_promotion_kind(kind)) {
    // A kind no generator writes can name no piece code: its letter is a blank.
    const unsigned piece = promotion_piece(kind);
    out[n++] = piece < 7 ? promotion_letter[piece] : ' ';
  }
  out[n] = '\0';
}
