#include <array>

#include "board/bits.h"
#include "board/tables.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "eval/pawn_cache.h"

namespace {

constexpr int ENDGAME_MATERIAL = 1800;
constexpr int SHIELD_PENALTY = 20;
constexpr int TRAPPED_ROOK = 50;

// What a king square decides in the middlegame regime: the shield squares, the rooks that
// count as trapped behind the king, and the own pawn table.
struct King_Terms {
  // The three squares in front of the king, read by number (so beside the a- and h-files
  // they wrap to the far file), less the exempt square beside a corner king. Squares off
  // the board hold no pawn: they are counted apart.
  U64 shield;
  uint8_t shield_off_board;
  // A king castled short or long with its rook still in the corner behind it.
  U64 trapping_rooks;
  Pawn_Table pawn_table;
};

constexpr King_Terms white_king_terms_of(int king) {
  King_Terms t{0, 0, 0, PAWN_TABLE_CENTRE};
  for (int d = 7; d <= 9; ++d) {
    if ((d == 7 && king == SQ_A1) || (d == 9 && king == SQ_H1)) continue;
    if (king + d >= 64)
      ++t.shield_off_board;
    else
      t.shield |= U64(1) << (king + d);
  }
  if (king == SQ_F1 || king == SQ_G1) t.trapping_rooks = square_bit[SQ_G1] | square_bit[SQ_H1];
  if (king >= SQ_B1 && king <= SQ_D1) t.trapping_rooks = square_bit[SQ_A1] | square_bit[SQ_B1];
  if (king <= SQ_C1) t.pawn_table = PAWN_TABLE_QSIDE;
  if (king == SQ_G1 || king == SQ_H1) t.pawn_table = PAWN_TABLE_KSIDE;
  return t;
}

constexpr King_Terms black_king_terms_of(int king) {
  King_Terms t{0, 0, 0, PAWN_TABLE_CENTRE};
  for (int d = 7; d <= 9; ++d) {
    if ((d == 7 && king == SQ_H8) || (d == 9 && king == SQ_A8)) continue;
    if (king - d < 0)
      ++t.shield_off_board;
    else
      t.shield |= U64(1) << (king - d);
  }
  if (king == SQ_F8 || king == SQ_G8) t.trapping_rooks = square_bit[SQ_G8] | square_bit[SQ_H8];
  if (king >= SQ_B8 && king <= SQ_D8) t.trapping_rooks = square_bit[SQ_A8] | square_bit[SQ_B8];
  if (king >= SQ_A8 && king <= SQ_C8) t.pawn_table = PAWN_TABLE_QSIDE;
  if (king == SQ_G8 || king == SQ_H8) t.pawn_table = PAWN_TABLE_KSIDE;
  return t;
}

template <King_Terms (*terms_of)(int)>
constexpr std::array<King_Terms, 64> king_terms_table() {
  std::array<King_Terms, 64> t{};
  for (int s = 0; s < 64; ++s) t[s] = terms_of(s);
  return t;
}

constexpr std::array<King_Terms, 64> white_king_terms = king_terms_table<white_king_terms_of>();
constexpr std::array<King_Terms, 64> black_king_terms = king_terms_table<black_king_terms_of>();

// Shield penalty and trapped rook of one side's king, as a penalty. The shield squares are
// three consecutive square numbers, so no two of them lie 32 apart: folding the two 32-bit
// halves of the missing squares together loses none of them.
int king_middle_penalty(const King_Terms& t, U64 pawns, U64 rooks) {
  const U64 missing = t.shield & ~pawns;
  const uint32_t folded = static_cast<uint32_t>(missing) | static_cast<uint32_t>(missing >> 32);
  return SHIELD_PENALTY * (t.shield_off_board + pop_count(folded)) +
         ((rooks & t.trapping_rooks) ? TRAPPED_ROOK : 0);
}

// A file of a square set as one byte, rank 1 in bit 0. After the shift the file's squares
// sit at bits 0, 8, 16, ...; the multiplication moves bit 8k to the byte's bit k. No two of
// its partial products fall on the same bit, so nothing carries into the byte. On 32-bit x86
// each half does it for four ranks with a 32-bit multiplication.
inline unsigned file_byte(U64 set, int file) {
#if defined(__i386__)
  const uint32_t low = (static_cast<uint32_t>(set) >> file) & 0x01010101u;
  const uint32_t high = (static_cast<uint32_t>(set >> 32) >> file) & 0x01010101u;
  return ((low * 0x01020408u) >> 24) | (((high * 0x01020408u) >> 24) << 4);
#else
  return static_cast<unsigned>((((set >> file) & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
#endif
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
      score = white_king_middle[white_king] -
              king_middle_penalty(white_king_terms[white_king], b.white_piece[PAWN], b.white_piece[ROOK]);
  }

  if (b.black_piece[KING]) {
    black_king = lowest_square(b.black_piece[KING]);
    if (b.value_white_material <= ENDGAME_MATERIAL)
      score -= black_king_end[black_king];
    else
      score += king_middle_penalty(black_king_terms[black_king], b.black_piece[PAWN], b.black_piece[ROOK]) -
               black_king_middle[black_king];
  }

  // The pawn tables follow the same regime as the kings.
  const Pawn_Table white_table =
      b.value_black_material <= ENDGAME_MATERIAL ? PAWN_TABLE_END : white_king_terms[white_king].pawn_table;
  const Pawn_Table black_table =
      b.value_white_material <= ENDGAME_MATERIAL ? PAWN_TABLE_END : black_king_terms[black_king].pawn_table;
  const Pawn_Entry& pawns = pawn_entry(b.white_piece[PAWN], b.black_piece[PAWN]);
  score += pawns.structure + pawns.white_table_sum[white_table] - pawns.black_table_sum[black_table];

  for_each_square(b.white_piece[ROOK], [&](int s) { score += rook_file_reach(b, s, b.all_white_piece); });
  for_each_square(b.black_piece[ROOK], [&](int s) { score -= rook_file_reach(b, s, b.all_black_piece); });

  // The knights and bishops on their square tables, summed as they move.
  return score + b.value_minor_squares;
}

