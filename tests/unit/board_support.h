// Shared set-up for the board tests: positions from FEN text, full move lists, move lookup.
#pragma once
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/make_move.h"
#include "board/minor_squares.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "uci/fen.h"

// A position as the search meets it: material recounted and the full key computed.
inline Bitboard board_from_fen(const std::string& fen) {
  Bitboard b;
  read_fen("position fen " + fen, b);
  b.value_white_material = material_sum(b.white_piece);
  b.value_black_material = material_sum(b.black_piece);
  b.value_minor_squares = minor_square_sum(b);
  compute_hash_key(b);
  return b;
}

// Both generators, for the side to move.
inline Move_List all_moves(const Bitboard& b) {
  Move_List list;
  generate_moves(list, b);
  return list;
}

inline std::string text_of(Move m) {
  char t[6];
  move_text(m, t);
  return t;
}

inline std::vector<std::string> texts(const Move_List& list, int first, int end) {
  std::vector<std::string> out;
  for (int i = first; i < end; ++i) out.push_back(text_of(list.moves[i]));
  return out;
}

// Index of the move with this text in the list, or -1.
inline int find_move(const Move_List& list, const std::string& text) {
  for (int i = 0; i < list.end_list; ++i)
    if (text_of(list.moves[i]) == text) return i;
  return -1;
}

// Plays a generated move for the side to move (ply 0) and keeps the key in step; false when
// the text names no generated move.
inline bool play(Bitboard& b, const std::string& text) {
  const Move_List list = all_moves(b);
  const int i = find_move(list, text);
  if (i < 0) return false;
  const uint8_t colour = b.colour_move;
  if (colour == WHITE)
    make_move_white(undo_stack, b, i, 0, list);
  else
    make_move_black(undo_stack, b, i, 0, list);
  update_hash_key(b, colour, list.moves[i], undo_stack[0]);
  return true;
}
