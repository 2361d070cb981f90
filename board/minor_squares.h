// The knights' and bishops' square-table sums, white's minus black's, kept in the record
// (value_minor_squares) by make and unmake, so that the evaluation reads one number where it
// walked four sets. Nothing else moves a knight or a bishop: castling moves a rook (the
// generator asks for one in the corner), and en passant takes a pawn.
#pragma once
#include <array>
#include <cstdint>

#include "board/bitboard.h"
#include "board/square_tables.h"

// The bishop tables are not mirrors of each other: white also rewards h5, h6 and h7.
inline constexpr Square_Table white_bishop_square = from_grid(Square_Table{
    10,  0,  0,  0,  0,  0,  0, 10,
     0, 13, 11, 11, 11, 11, 13, 10,
     0, 11, 12, 12, 12, 12, 11, 10,
     0, 12, 13, 14, 14, 13, 12, 10,
     0, 12, 13, 14, 14, 13, 12,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 13, 11, 11, 11, 11, 13,  0,
    10,  0,  0,  0,  0,  0,  0, 10,
});
inline constexpr Square_Table black_bishop_square = from_grid(Square_Table{
    10,  0,  0,  0,  0,  0,  0, 10,
     0, 13, 11, 11, 11, 11, 13,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 12, 13, 14, 14, 13, 12,  0,
     0, 12, 13, 14, 14, 13, 12,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 13, 11, 11, 11, 11, 13,  0,
    10,  0,  0,  0,  0,  0,  0, 10,
});

inline constexpr Square_Table white_knight_square = from_grid(Square_Table{
    11, 11, 11, 11, 11, 11, 11, 11,
    11, 12, 12, 12, 12, 12, 12, 11,
    11, 12, 13, 13, 13, 13, 12, 11,
    11, 12, 13, 14, 14, 13, 12, 11,
     0, 11, 12, 13, 13, 12, 11,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 11, 11, 11, 11, 11, 11,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});
inline constexpr Square_Table black_knight_square = mirror_for_black(white_knight_square);

namespace minor_squares_parts {

typedef std::array<std::array<int16_t, 64>, 7> Piece_Square_Table;

// By piece code and square: the table value of a knight or bishop there, 0 for the others.
constexpr Piece_Square_Table minor_table(const Square_Table& knight, const Square_Table& bishop) {
  Piece_Square_Table t{};
  for (int s = 0; s < 64; ++s) {
    t[KNIGHT][s] = knight[s];
    t[BISHOP][s] = bishop[s];
  }
  return t;
}

inline constexpr Piece_Square_Table white_minor = minor_table(white_knight_square, white_bishop_square);
inline constexpr Piece_Square_Table black_minor = minor_table(black_knight_square, black_bishop_square);

}  // namespace minor_squares_parts

// The sum from the sets themselves, for a record set up from outside a search.
int16_t minor_square_sum(const Bitboard& b);

// What a knight or bishop adds to value_minor_squares on a square (0 for other pieces), and
// what a piece's step from one square to another changes. Make adds these by move kind;
// unmake puts the saved sum back.
inline int minor_white(unsigned code, int s) { return minor_squares_parts::white_minor[code][s]; }
inline int minor_black(unsigned code, int s) { return -minor_squares_parts::black_minor[code][s]; }
inline int minor_step_white(unsigned code, int from, int to) { return minor_white(code, to) - minor_white(code, from); }
inline int minor_step_black(unsigned code, int from, int to) { return minor_black(code, to) - minor_black(code, from); }

inline void add_minor(Bitboard& b, int change) {
  b.value_minor_squares = static_cast<int16_t>(b.value_minor_squares + change);
}
