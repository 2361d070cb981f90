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

// What a king square decides in the middlegame regime: its table value less the shield
// penalty by the pawns on the shield squares, the rooks that count as trapped behind it, and
// the own pawn table.
struct King_Terms {
  // The shield squares are three consecutive square numbers, read by number (so beside the
  // a- and h-files they wrap to the far file), less the exempt square beside a corner king.
  // They all lie within the three squares from shield_shift on; squares off the board hold
  // no pawn and are in the values whatever the bits say.
  uint8_t shield_shift;
  // Own back-rank squares, as the rank's byte: a king castled short or long with its rook
  // still in the corner behind it.
  uint8_t trapping_rooks;
  Pawn_Table pawn_table;
  // By the own pawns on shield_shift, +1, +2 (bits 0, 1, 2).
  int16_t middle[8];
};

// The shield of a king: the squares forward - 1, forward, forward + 1 from it (forward is +8
// for white, -8 for black), less the lower one for a king on exempt_low and the upper one for
// a king on exempt_high. Each value is the king's table value less SHIELD_PENALTY per square
// without an own pawn.
constexpr void fill_shield(King_Terms& t, int king, int forward, int middle_value, int exempt_low, int exempt_high) {
  int squares[3] = {0, 0, 0};
  int on_board = 0, off_board = 0;
  for (int d = forward - 1; d <= forward + 1; ++d) {
    if ((d == forward - 1 && king == exempt_low) || (d == forward + 1 && king == exempt_high)) continue;
    const int s = king + d;
    if (s < 0 || s >= 64)
      ++off_board;
    else
      squares[on_board++] = s;
  }
  int lowest = 63;
  for (int i = 0; i < on_board; ++i) lowest = squares[i] < lowest ? squares[i] : lowest;
  t.shield_shift = static_cast<uint8_t>(on_board ? lowest : 0);
  for (int bits = 0; bits < 8; ++bits) {
    int missing = off_board;
    for (int i = 0; i < on_board; ++i)
      if (!(bits & (1 << (squares[i] - t.shield_shift)))) ++missing;
    t.middle[bits] = static_cast<int16_t>(middle_value - SHIELD_PENALTY * missing);
  }
}

constexpr King_Terms white_king_terms_of(int king) {
  King_Terms t{0, 0, PAWN_TABLE_CENTRE, {}};
  // a1 skips h1 (+7), h1 skips a3 (+9).
  fill_shield(t, king, 8, white_king_middle[king], SQ_A1, SQ_H1);
  if (king == SQ_F1 || king == SQ_G1) t.trapping_rooks = 0xC0;  // g1, h1
  if (king >= SQ_B1 && king <= SQ_D1) t.trapping_rooks = 0x03;  // a1, b1
  if (king <= SQ_C1) t.pawn_table = PAWN_TABLE_QSIDE;
  if (king == SQ_G1 || king == SQ_H1) t.pawn_table = PAWN_TABLE_KSIDE;
  return t;
}

constexpr King_Terms black_king_terms_of(int king) {
  King_Terms t{0, 0, PAWN_TABLE_CENTRE, {}};
  // a8 skips h6 (-9), h8 skips a8 (-7).
  fill_shield(t, king, -8, black_king_middle[king], SQ_A8, SQ_H8);
  if (king == SQ_F8 || king == SQ_G8) t.trapping_rooks = 0xC0;  // g8, h8
  if (king >= SQ_B8 && king <= SQ_D8) t.trapping_rooks = 0x03;  // a8, b8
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

// Table value, shield penalty and trapped rook of one side's king in the middlegame regime.
// The shift stays within the board: a king whose shield lies wholly off it reads bit 0 of
// the set, which its values ignore.
int white_king_middle_value(const King_Terms& t, U64 pawns, U64 rooks) {
  const unsigned shield = static_cast<unsigned>(pawns >> t.shield_shift) & 7;
  return t.middle[shield] - ((static_cast<uint8_t>(rooks) & t.trapping_rooks) ? TRAPPED_ROOK : 0);
}

int black_king_middle_value(const King_Terms& t, U64 pawns, U64 rooks) {
  const unsigned shield = static_cast<unsigned>(pawns >> t.shield_shift) & 7;
  return t.middle[shield] - ((static_cast<uint8_t>(rooks >> 56) & t.trapping_rooks) ? TRAPPED_ROOK : 0);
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
int rook_file_reach(U64 occupied, int s, U64 own) {
  const int file = s & 7;
  return byte_count[file_reach[s >> 3][file_byte(occupied, file)] & ~file_byte(own, file)];
}

// The rook term, white's reach minus black's, depends on the rooks and on which squares of
// their files hold white and which black pieces: nothing else. Those three sets, the pieces
// and white's pieces on the rooks' files and the rooks, give it back exactly (white's rooks
// are the rooks among white's pieces, black's the others), so an entry whose three sets
// match holds the exact term. The search meets the same few most of the time.
struct Rook_Entry {
  U64 occupied;  // all pieces on the rooks' files
  U64 white;     // white's pieces there
  U64 rooks;
  int32_t value;
};

// 2^10 entries of 32 bytes, in place before any search: an all-zero entry is the exact entry
// of a board without rooks.
constexpr int ROOK_CACHE_BITS = 10;
Rook_Entry rook_cache[1 << ROOK_CACHE_BITS];

// The files holding a rook, as a square set: the set's bytes folded onto one, then spread
// to every rank.
U64 files_of(U64 rooks) {
  uint32_t x = static_cast<uint32_t>(rooks) | static_cast<uint32_t>(rooks >> 32);
  x |= x >> 16;
  x |= x >> 8;
  const uint32_t files = (x & 0xFF) * 0x01010101u;
  return files | static_cast<U64>(files) << 32;
}

uint32_t rook_slot(U64 occupied, U64 white, U64 rooks) {
  const uint32_t mix = static_cast<uint32_t>(occupied) ^ static_cast<uint32_t>(occupied >> 32) * 0x9E3779B1u ^
                       static_cast<uint32_t>(white) * 0x85EBCA77u ^
                       static_cast<uint32_t>(white >> 32) * 0xC2B2AE3Du ^
                       static_cast<uint32_t>(rooks) * 0x27D4EB2Fu ^ static_cast<uint32_t>(rooks >> 32) * 0x165667B1u;
  return (mix * 0x9E3779B1u) >> (32 - ROOK_CACHE_BITS);
}

__attribute__((noinline)) void fill_rook_entry(Rook_Entry& e, U64 occupied, U64 white, U64 rooks) {
  e.occupied = occupied;
  e.white = white;
  e.rooks = rooks;
  const U64 black = occupied & ~white;
  int32_t value = 0;
  for_each_square(rooks & white, [&](int s) { value += rook_file_reach(occupied, s, white); });
  for_each_square(rooks & black, [&](int s) { value -= rook_file_reach(occupied, s, black); });
  e.value = value;
}

int32_t rook_files_value(const Bitboard& b) {
  const U64 rooks = b.white_piece[ROOK] | b.black_piece[ROOK];
  const U64 files = files_of(rooks);
  const U64 occupied = b.all_piece & files, white = b.all_white_piece & files;
  Rook_Entry& e = rook_cache[rook_slot(occupied, white, rooks)];
  if (e.occupied != occupied || e.white != white || e.rooks != rooks) fill_rook_entry(e, occupied, white, rooks);
  return e.value;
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
      score = white_king_middle_value(white_king_terms[white_king], b.white_piece[PAWN], b.white_piece[ROOK]);
  }

  if (b.black_piece[KING]) {
    black_king = lowest_square(b.black_piece[KING]);
    if (b.value_white_material <= ENDGAME_MATERIAL)
      score -= black_king_end[black_king];
    else
      score -= black_king_middle_value(black_king_terms[black_king], b.black_piece[PAWN], b.black_piece[ROOK]);
  }

  // The pawn tables follow the same regime as the kings.
  const Pawn_Table white_table =
      b.value_black_material <= ENDGAME_MATERIAL ? PAWN_TABLE_END : white_king_terms[white_king].pawn_table;
  const Pawn_Table black_table =
      b.value_white_material <= ENDGAME_MATERIAL ? PAWN_TABLE_END : black_king_terms[black_king].pawn_table;
  const Pawn_Entry& pawns = pawn_entry(b.white_piece[PAWN], b.black_piece[PAWN]);
  score += pawns.structure + pawns.white_table_sum[white_table] - pawns.black_table_sum[black_table];

  score += rook_files_value(b);

  // The knights and bishops on their square tables, summed as they move.
  return score + b.value_minor_squares;
}

