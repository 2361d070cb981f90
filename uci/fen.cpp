#include "uci/fen.h"

#include <cstring>

void clear_position(Bitboard& b) { std::memset(&b, 0, sizeof b); }

namespace {

constexpr int END_OF_LINE = -1;

// The reader walks the line with an 8-bit index (a board field past character 255 wraps
// to the line's start); everything from the end of the line on reads as END_OF_LINE.
struct Fen_Cursor {
  const std::string& line;
  uint8_t i;
  int at(uint8_t k) const { return k < line.size() ? static_cast<unsigned char>(line[k]) : END_OF_LINE; }
  int here() const { return at(i); }
};

uint8_t piece_code(int c) {
  switch (c) {
    case 'P': case 'p': return PAWN;
    case 'N': case 'n': return KNIGHT;
    case 'B': case 'b': return BISHOP;
    case 'R': case 'r': return ROOK;
    case 'Q': case 'q': return QUEEN;
    case 'K': case 'k': return KING;
    default: return NO_PIECE;
  }
}

void place_piece(Bitboard& b, int c, int s) {
  uint8_t code = piece_code(c);
  U64 bit = U64(1) << s;
  if (c >= 'A' && c <= 'Z') {
    b.all_white_piece |= bit;
    b.white_piece[code] |= bit;
    b.white_name_from_coord[s] = code;
  } else {
    b.all_black_piece |= bit;
    b.black_piece[code] |= bit;
    b.black_name_from_coord[s] = code;
  }
}

void skip_blanks(Fen_Cursor& cur) {
  while (cur.here() == ' ') ++cur.i;
}

}  // namespace

void read_fen(const std::string& line, Bitboard& b) {
  clear_position(b);
  Fen_Cursor cur{line, FEN_START};
  int r = 0;

  // Board field. A square is placed only inside the board: at most eight rows of eight
  // squares; whatever a longer row or a ninth row describes is dropped.
  while (cur.here() != ' ' && cur.here() != END_OF_LINE) {
    int f = 0;
    while (cur.here() != '/') {
      int c = cur.here();
      if (c == ' ' || c == END_OF_LINE) break;
      if (piece_code(c) != NO_PIECE) {
        if (r < 8 && f < 8) place_piece(b, c, 56 - 8 * r + f);
      } else if (c >= '1' && c <= '8') {
        f += c - '1';
      }
      ++cur.i;
      ++f;
    }
    if (cur.here() == '/') {
      ++cur.i;
      ++r;
    }
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;

  skip_blanks(cur);
  if (cur.here() == END_OF_LINE) return;
  if (cur.here() == 'w') b.colour_move = WHITE;
  if (cur.here() == 'b') b.colour_move = BLACK;

  cur.i += 2;
  for (int c = cur.here(); c != ' ' && c != END_OF_LINE; c = cur.here()) {
    if (c == 'K') b.castling_K = 1;
    if (c == 'Q') b.castling_Q = 1;
    if (c == 'k') b.castling_k = 1;
    if (c == 'q') b.castling_q = 1;
    ++cur.i;
  }

  skip_blanks(cur);
  int c = cur.here();
  if (c == '-' || c == END_OF_LINE) return;
  b.taking_passage_yes = 1;
  b.taking_passage_x = (c >= 'a' && c <= 'h') ? static_cast<uint8_t>(c - 'a') : 255;
  int d = cur.at(static_cast<uint8_t>(cur.i + 1));
  b.taking_passage_y = (d >= '1' && d <= '8') ? static_cast<uint8_t>(d - '1') : 255;
}
