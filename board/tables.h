// Constant geometry: rays to the board edge, leaper targets and pawn attacks, by square.
// Every table is built at compile time from the rule in its entry function.
#pragma once
#include "board/types.h"

namespace tables_rule {

constexpr bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

constexpr U64 bit_at(int file, int rank) {
  return on_board(file, rank) ? U64(1) << (rank * 8 + file) : U64(0);
}

// All squares from s (exclusive) stepping (df, dr) until the edge.
constexpr U64 ray(int s, int df, int dr) {
  U64 set = 0;
  for (int f = s % 8 + df, r = s / 8 + dr; on_board(f, r); f += df, r += dr) set |= bit_at(f, r);
  return set;
}

constexpr U64 square_bit(int s) { return U64(1) << s; }
constexpr U64 ray_N(int s) { return ray(s, 0, 1); }
constexpr U64 ray_S(int s) { return ray(s, 0, -1); }
constexpr U64 ray_E(int s) { return ray(s, 1, 0); }
constexpr U64 ray_W(int s) { return ray(s, -1, 0); }
constexpr U64 ray_NE(int s) { return ray(s, 1, 1); }
constexpr U64 ray_NW(int s) { return ray(s, -1, 1); }
constexpr U64 ray_SE(int s) { return ray(s, 1, -1); }
constexpr U64 ray_SW(int s) { return ray(s, -1, -1); }

constexpr U64 rook_lines(int s) { return ray_N(s) | ray_S(s) | ray_E(s) | ray_W(s); }
constexpr U64 bishop_lines(int s) { return ray_NE(s) | ray_NW(s) | ray_SE(s) | ray_SW(s); }

constexpr U64 knight_attack(int s) {
  const int f = s % 8, r = s / 8;
  return bit_at(f + 1, r + 2) | bit_at(f + 2, r + 1) | bit_at(f + 2, r - 1) | bit_at(f + 1, r - 2) |
         bit_at(f - 1, r - 2) | bit_at(f - 2, r - 1) | bit_at(f - 2, r + 1) | bit_at(f - 1, r + 2);
}

constexpr U64 king_attack(int s) {
  const int f = s % 8, r = s / 8;
  return bit_at(f - 1, r + 1) | bit_at(f, r + 1) | bit_at(f + 1, r + 1) | bit_at(f - 1, r) |
         bit_at(f + 1, r) | bit_at(f - 1, r - 1) | bit_at(f, r - 1) | bit_at(f + 1, r - 1);
}

// Pawn tables cover squares 0..55; a pawn on rank 1 attacks nothing by rule.
constexpr U64 white_pawn_attack(int s) {
  const int f = s % 8, r = s / 8;
  return r == 0 ? 0 : bit_at(f - 1, r + 1) | bit_at(f + 1, r + 1);
}
constexpr U64 black_pawn_attack(int s) {
  const int f = s % 8, r = s / 8;
  return r == 0 ? 0 : bit_at(f - 1, r - 1) | bit_at(f + 1, r - 1);
}

// The squares whose enemy pawn the check test reads, by king square: a white king reads
// k + 7 and k + 9 up to square 55, a black king k - 7 and k - 9 from square 14 on (g2 and
// h2 read rank 1, a2..f2 read nothing).
constexpr U64 white_king_pawn_squares(int k) {
  if (k > 55) return 0;
  return ((k & 7) != 0 ? U64(1) << (k + 7) : 0) | ((k & 7) != 7 ? U64(1) << (k + 9) : 0);
}
constexpr U64 black_king_pawn_squares(int k) {
  if (k < 14) return 0;
  return ((k & 7) != 7 ? U64(1) << (k - 7) : 0) | ((k & 7) != 0 ? U64(1) << (k - 9) : 0);
}

}  // namespace tables_rule

#define ZORVA_RANK_OF_SQUARES(F, r) \
  F(8 * r + 0), F(8 * r + 1), F(8 * r + 2), F(8 * r + 3), F(8 * r + 4), F(8 * r + 5), F(8 * r + 6), F(8 * r + 7)
#define ZORVA_SQUARES_0_55(F)                                                                           \
  ZORVA_RANK_OF_SQUARES(F, 0), ZORVA_RANK_OF_SQUARES(F, 1), ZORVA_RANK_OF_SQUARES(F, 2),               \
      ZORVA_RANK_OF_SQUARES(F, 3), ZORVA_RANK_OF_SQUARES(F, 4), ZORVA_RANK_OF_SQUARES(F, 5),           \
      ZORVA_RANK_OF_SQUARES(F, 6)
#define ZORVA_SQUARES_0_63(F) ZORVA_SQUARES_0_55(F), ZORVA_RANK_OF_SQUARES(F, 7)

inline constexpr U64 square_bit[64] = {ZORVA_SQUARES_0_63(tables_rule::square_bit)};
inline constexpr U64 ray_N[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_N)};
inline constexpr U64 ray_S[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_S)};
inline constexpr U64 ray_E[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_E)};
inline constexpr U64 ray_W[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_W)};
inline constexpr U64 ray_NE[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_NE)};
inline constexpr U64 ray_NW[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_NW)};
inline constexpr U64 ray_SE[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_SE)};
inline constexpr U64 ray_SW[64] = {ZORVA_SQUARES_0_63(tables_rule::ray_SW)};
// All four rays of a kind together: no piece on them, no ray of that kind reaches one.
inline constexpr U64 rook_lines[64] = {ZORVA_SQUARES_0_63(tables_rule::rook_lines)};
inline constexpr U64 bishop_lines[64] = {ZORVA_SQUARES_0_63(tables_rule::bishop_lines)};
inline constexpr U64 knight_attack[64] = {ZORVA_SQUARES_0_63(tables_rule::knight_attack)};
inline constexpr U64 king_attack[64] = {ZORVA_SQUARES_0_63(tables_rule::king_attack)};
// Only 56 entries: index with the square of a pawn below rank 8, never 56 or more.
inline constexpr U64 white_pawn_attack[56] = {ZORVA_SQUARES_0_55(tables_rule::white_pawn_attack)};
inline constexpr U64 black_pawn_attack[56] = {ZORVA_SQUARES_0_55(tables_rule::black_pawn_attack)};

inline constexpr U64 white_king_pawn_squares[64] = {ZORVA_SQUARES_0_63(tables_rule::white_king_pawn_squares)};
inline constexpr U64 black_king_pawn_squares[64] = {ZORVA_SQUARES_0_63(tables_rule::black_king_pawn_squares)};

#undef ZORVA_SQUARES_0_63
#undef ZORVA_SQUARES_0_55
#undef ZORVA_RANK_OF_SQUARES

// Squares strictly between two squares on one rank, file or diagonal; empty otherwise.
struct Between_Table {
  U64 squares[64][64];
};
constexpr Between_Table between_rule() {
  Between_Table t{};
  const int steps[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (int a = 0; a < 64; ++a)
    for (const auto& step : steps) {
      U64 passed = 0;
      for (int f = a % 8 + step[0], r = a / 8 + step[1]; tables_rule::on_board(f, r); f += step[0], r += step[1]) {
        t.squares[a][r * 8 + f] = passed;
        passed |= tables_rule::bit_at(f, r);
      }
    }
  return t;
}
inline constexpr Between_Table between = between_rule();
static_assert(between.squares[0][63] == 0x0040201008040200ULL && between.squares[0][9] == 0 &&
                  between.squares[0][17] == 0 && between.squares[4][60] == 0x0010101010101000ULL,
              "between: a1-h8 holds b2..g7, neighbours and a knight's step hold nothing");

// Squares named by the castling rules.
constexpr int SQ_A1 = 0, SQ_B1 = 1, SQ_C1 = 2, SQ_D1 = 3, SQ_E1 = 4, SQ_F1 = 5, SQ_G1 = 6, SQ_H1 = 7;
constexpr int SQ_A8 = 56, SQ_B8 = 57, SQ_C8 = 58, SQ_D8 = 59, SQ_E8 = 60, SQ_F8 = 61, SQ_G8 = 62, SQ_H8 = 63;

// Spot checks of a few rows.
static_assert(ray_N[0] == 0x0101010101010100ULL, "ray_N[a1] is a2..a8");
static_assert(ray_W[3] == 7, "ray_W[d1] is a1..c1");
static_assert(ray_NE[0] == 0x8040201008040200ULL, "ray_NE[a1] is b2..h8");
static_assert(ray_E[31] == 0 && ray_S[4] == 0, "rays towards their own edge are empty");
static_assert(knight_attack[0] == ((U64(1) << 17) | (U64(1) << 10)), "knight on a1: b3, c2");
static_assert(king_attack[0] == ((U64(1) << 8) | (U64(1) << 1) | (U64(1) << 9)), "king on a1: a2, b1, b2");
static_assert(white_pawn_attack[8] == (U64(1) << 17), "white pawn on a2 attacks b3");
static_assert(black_pawn_attack[55] == (U64(1) << 46), "black pawn on h7 attacks g6");
static_assert(white_pawn_attack[3] == 0 && black_pawn_attack[3] == 0, "no pawn attacks from rank 1");
