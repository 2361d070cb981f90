#include <array>

#include "board/bits.h"
#include "board/tables.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "eval/pawn_cache.h"
#include "eval/square_walk.h"

namespace {

constexpr int ENDGAME_MATERIAL = 1800;
constexpr int SHIELD_PENALTY = 20;
constexpr int TRAPPED_ROOK = 50;

// The three squares in front of a king, read by number (so beside the a- and h-files they
// wrap to the far file), less the exempt square beside a corner king. Squares off the board
// hold no pawn: they are counted apart, as a fixed number per king square.
struct Shield {
  U64 squares;
  uint8_t off_board;
};

constexpr Shield white_shield_of(int king) {
  Shield shield{0, 0};
  for (int d = 7; d <= 9; ++d) {
    if ((d == 7 && king == SQ_A1) || (d == 9 && king == SQ_H1)) continue;
    if (king + d >= 64)
      ++shield.off_board;
    else
      shield.squares |= U64(1) << (king + d);
  }
  return shield;
}

constexpr Shield black_shield_of(int king) {
  Shield shield{0, 0};
  for (int d = 7; d <= 9; ++d) {
    if ((d == 7 && king == SQ_H8) || (d == 9 && king == SQ_A8)) continue;
    if (king - d < 0)
      ++shield.off_board;
    else
      shield.squares |= U64(1) << (king - d);
  }
  return shield;
}

template <Shield (*shield_of)(int)>
constexpr std::array<Shield, 64> shield_table() {
  std::array<Shield, 64> t{};
  for (int s = 0; s < 64; ++s) t[s] = shield_of(s);
  return t;
}

constexpr std::array<Shield, 64> white_shield = shield_table<white_shield_of>();
constexpr std::array<Shield, 64> black_shield = shield_table<black_shield_of>();

// The shield squares are three consecutive square numbers, so no two of them lie 32 apart:
// folding the two 32-bit halves of the missing squares together loses none of them.
int shield_penalty(const Shield& shield, U64 pawns) {
  const U64 missing = shield.squares & ~pawns;
  const uint32_t folded = static_cast<uint32_t>(missing) | static_cast<uint32_t>(missing >> 32);
  return SHIELD_PENALTY * (shield.off_board + pop_count(folded));
}

int white_shield_penalty(const Bitboard& b, int white_king) {
  return shield_penalty(white_shield[white_king], b.white_piece[PAWN]);
}

int black_shield_penalty(const Bitboard& b, int black_king) {
  return shield_penalty(black_shield[black_king], b.black_piece[PAWN]);
}

// A king castled short or long with its rook still in the corner behind it.
int white_trapped_rook(const Bitboard& b, int white_king) {
  const U64 rooks = b.white_piece[ROOK];
  if ((rooks & (square_bit[SQ_G1] | square_bit[SQ_H1])) && (white_king == SQ_F1 || white_king == SQ_G1))
    return -TRAPPED_ROOK;
  if ((rooks & (square_bit[SQ_A1] | square_bit[SQ_B1])) && (white_king >= SQ_B1 && white_king <= SQ_D1))
    return -TRAPPED_ROOK;
  return 0;
}

int black_trapped_rook(const Bitboard& b, int black_king) {
  const U64 rooks = b.black_piece[ROOK];
  if ((rooks & (square_bit[SQ_G8] | square_bit[SQ_H8])) && (black_king == SQ_F8 || black_king == SQ_G8))
    return TRAPPED_ROOK;
  if ((rooks & (square_bit[SQ_A8] | square_bit[SQ_B8])) && (black_king >= SQ_B8 && black_king <= SQ_D8))
    return TRAPPED_ROOK;
  return 0;
}

Pawn_Table white_pawn_table(const Bitboard& b, int white_king) {
  if (b.value_black_material <= ENDGAME_MATERIAL) return PAWN_TABLE_END;
  if (white_king <= SQ_C1) return PAWN_TABLE_QSIDE;
  if (white_king == SQ_G1 || white_king == SQ_H1) return PAWN_TABLE_KSIDE;
  return PAWN_TABLE_CENTRE;
}

Pawn_Table black_pawn_table(const Bitboard& b, int black_king) {
  if (b.value_white_material <= ENDGAME_MATERIAL) return PAWN_TABLE_END;
  if (black_king >= SQ_A8 && black_king <= SQ_C8) return PAWN_TABLE_QSIDE;
  if (black_king == SQ_G8 || black_king == SQ_H8) return PAWN_TABLE_KSIDE;
  return PAWN_TABLE_CENTRE;
}

// A file of a square set as one byte, rank 1 in bit 0. After the shift each 32-bit half
// holds four ranks of the file at bits 0, 8, 16, 24; multiplying by 0x01020408 gathers them
// at bits 24..27, and since no two partial products fall on the same bit below bit 32,
// nothing carries into those bits.
inline unsigned file_byte(U64 set, int file) {
  const uint32_t low = (static_cast<uint32_t>(set) >> file) & 0x01010101u;
  const uint32_t high = (static_cast<uint32_t>(set >> 32) >> file) & 0x01010101u;
  return ((low * 0x01020408u) >> 24) | (((high * 0x01020408u) >> 24) << 4);
}

// By rank and file occupancy: the ranks a rook reaches along its file, up to and including
// the first piece each way.
constexpr std::array<std::array<uint8_t, 256>, 8> make_file_reach() {
  std::array<std::array<uint8_t, 256>, 8> t{};
  for (int rank = 0; rank < 8; ++rank)
    for (int occupied = 0; occupied < 256; ++occupied) {
      int reach = 0;
      for (int r = rank + 1; r < 8; ++r) {
        reach |= 1 << r;
        if (occupied & (1 << r)) break;
      }
      for (int r = rank - 1; r >= 0; --r) {
        reach |= 1 << r;
        if (occupied & (1 << r)) break;
      }
      t[rank][occupied] = static_cast<uint8_t>(reach);
    }
  return t;
}
constexpr std::array<std::array<uint8_t, 256>, 8> file_reach = make_file_reach();

constexpr std::array<uint8_t, 256> make_byte_count() {
  std::array<uint8_t, 256> t{};
  for (int v = 1; v < 256; ++v) t[v] = static_cast<uint8_t>(t[v >> 1] + (v & 1));
  return t;
}
constexpr std::array<uint8_t, 256> byte_count = make_byte_count();

// Squares a rook reaches along its file, less the squares of its own side.
int rook_file_reach(const Bitboard& b, int s, U64 own) {
  const int file = s & 7;
  return byte_count[file_reach[s >> 3][file_byte(b.all_piece, file)] & ~file_byte(own, file)];
}

}  // namespace

int32_t positional_value(const Bitboard& b) {
  int32_t score = 0;
  // A missing king counts as standing on a1 for the pawn-table choice.
  int white_king = SQ_A1, black_king = SQ_A1;

  if (b.white_piece[KING]) {
    white_king = lowest_square(b.white_piece[KING]);
    if (b.value_black_material <= ENDGAME_MATERIAL)
      score = white_king_end[white_king];
    else
      score = white_trapped_rook(b, white_king) + white_king_middle[white_king] -
              white_shield_penalty(b, white_king);
  }

  if (b.black_piece[KING]) {
    black_king = lowest_square(b.black_piece[KING]);
    if (b.value_white_material <= ENDGAME_MATERIAL)
      score -= black_king_end[black_king];
    else
      score += black_trapped_rook(b, black_king) - black_king_middle[black_king] +
               black_shield_penalty(b, black_king);
  }

  const Pawn_Entry& pawns = pawn_entry(b.white_piece[PAWN], b.black_piece[PAWN]);
  score += pawns.structure + pawns.white_table_sum[white_pawn_table(b, white_king)] -
           pawns.black_table_sum[black_pawn_table(b, black_king)];

  for_each_square(b.white_piece[ROOK], [&](int s) { score += rook_file_reach(b, s, b.all_white_piece); });
  score += table_sum(white_bishop_square, b.white_piece[BISHOP]) + table_sum(white_knight_square, b.white_piece[KNIGHT]);

  for_each_square(b.black_piece[ROOK], [&](int s) { score -= rook_file_reach(b, s, b.all_black_piece); });
  score -= table_sum(black_bishop_square, b.black_piece[BISHOP]) + table_sum(black_knight_square, b.black_piece[KNIGHT]);

  return score;
}
