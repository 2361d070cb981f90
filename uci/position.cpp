#include "uci/position.h"

#include <cstdio>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "input/text.h"
#include "search/search_state.h"
#include "uci/fen.h"

const char START_LINE[] = "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";

namespace {

void reject_move() { std::fputs("WARNING ! moves error\n", stdout); }

bool on_board(char file, char rank) { return file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8'; }

}  // namespace

void play_move_text(const char move[MOVE_TEXT_LENGTH], int promotion, Bitboard& b) {
  // Text outside a1..h8 would name some other square: refuse it.
  if (!on_board(move[0], move[1]) || !on_board(move[2], move[3])) return reject_move();
  unsigned from = 8 * (move[1] - '1') + (move[0] - 'a');
  unsigned to = 8 * (move[3] - '1') + (move[2] - 'a');

  Move_List list;
  generate_moves(list, b);
  int i = 0;
  while (i < list.end_list && !(move_from(list.moves[i]) == from && move_to(list.moves[i]) == to)) ++i;
  if (i == list.end_list) return reject_move();

  int offset;
  switch (promotion) {
    case NO_PROMOTION_LETTER: case 'q': offset = 0; break;
    case 'r': offset = 1; break;
    case 'b': offset = 2; break;
    case 'n': offset = 3; break;
    default: return reject_move();
  }
  // The four promotions of one pawn move stand together, queen first; a minor letter
  // after any other move would pick an unrelated entry.
  if (offset != 0) {
    int k = i + offset;
    if (!is_promotion_kind(move_kind(list.moves[i])) || k >= list.end_list ||
        move_from(list.moves[k]) != from || move_to(list.moves[k]) != to)
      return reject_move();
    i = k;
  }
  if (b.colour_move == WHITE)
    make_move_white(undo_stack, b, i, 0, list);
  else
    make_move_black(undo_stack, b, i, 0, list);
}

void position_command(const std::string& line) {
  if (begins_with(line, POSITION_FEN))
    read_fen(line, bitboard);
  else
    read_fen(START_LINE, bitboard);
  // An entry the game does not write holds its own index, which no real key equals: it can
  // never pass for a repeated position.
  for (int k = 0; k < GAME_KEYS_SIZE; ++k) game_keys[k] = static_cast<U64>(k);
  compute_hash_key(bitboard);
  game_keys[0] = bitboard.hash_key;
  game_count = 0;

  int at = after_keyword(line, "moves");
  if (at < 0) return;
  uint16_t o = static_cast<uint16_t>(at);
  uint8_t n = 0;
  const size_t length = line.size();
  while (o + MOVE_TEXT_LENGTH <= length) {
    int promotion = NO_PROMOTION_LETTER;
    const char* text = line.c_str() + o;
    // Any character but a blank after the four is the move's promotion letter.
    const size_t after = o + MOVE_TEXT_LENGTH;
    if (after < length && line[after] != ' ') {
      promotion = static_cast<unsigned char>(line[after]);
      ++o;
    }
    play_move_text(text, promotion, bitboard);
    n = static_cast<uint8_t>(n + 1);
    compute_hash_key(bitboard);
    game_keys[n] = bitboard.hash_key;
    game_count = n;
    o = static_cast<uint16_t>(o + MOVE_TEXT_LENGTH + 1);
  }
}
