#include "eval/pawn_cache.h"

#include <array>

#include "board/bits.h"
#include "board/square_tables.h"
#include "eval/eval_tables.h"

namespace {

constexpr int FREE_FILE = 10;
constexpr int DOUBLED_PAWNS = 10;

// 2^13 entries of 36 to 40 bytes. A bench search meets a few hundred thousand structures, yet
// tables of 2^11 to 2^15 entries measured the same: the misses a larger one saves cost about
// what its extra memory traffic does.
constexpr int PAWN_CACHE_BITS = 13;

// Static storage, in place before any search. An all-zero entry is the exact entry of the
// empty pawn sets (no pawns, no terms), so the table needs no other start state.
Pawn_Entry pawn_cache[1 << PAWN_CACHE_BITS];

uint32_t slot_of(U64 white_pawns, U64 black_pawns) {
  const uint32_t mix = static_cast<uint32_t>(white_pawns) ^
                       static_cast<uint32_t>(white_pawns >> 32) * 0x9E3779B1u ^
                       static_cast<uint32_t>(black_pawns) * 0x85EBCA77u ^
                       static_cast<uint32_t>(black_pawns >> 32) * 0xC2B2AE3Du;
  return (mix * 0x27D4EB2Fu) >> (32 - PAWN_CACHE_BITS);
}

constexpr U64 FILE_A = 0x0101010101010101ULL;
constexpr U64 FILE_H = FILE_A << 7;

// The squares below (above) a pawn of the set on its file, the pawn's own square excluded.
U64 below(U64 pawns) {
  U64 x = pawns >> 8;
  x |= x >> 8;
  x |= x >> 16;
  return x | x >> 32;
}

U64 above(U64 pawns) {
  U64 x = pawns << 8;
  x |= x << 8;
  x |= x << 16;
  return x | x << 32;
}

// The bits of three sets, counted together: each set's bit pairs and then nibbles are summed
// as usual, and adding the nibbles of all three (at most 12 each) and then the bytes (at
// most 24, 192 in all) never carries from one field into the next.
int count_of_three(U64 a, U64 b, U64 c) {
  const auto nibbles = [](U64 v) {
    v -= (v >> 1) & 0x5555555555555555ULL;
    return (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
  };
  const U64 sum = nibbles(a) + nibbles(b) + nibbles(c);
  const U64 bytes = (sum & 0x0F0F0F0F0F0F0F0FULL) + ((sum >> 4) & 0x0F0F0F0F0F0F0F0FULL);
  return static_cast<int>((bytes * 0x0101010101010101ULL) >> 56);
}

// Free files and passed pawns of one side, all pawns at once; `blocked` holds the squares
// with an enemy pawn ahead on their file. No enemy pawn ahead on the pawn's file earns
// FREE_FILE, and so does each free neighbour file; a missing neighbour file counts as free
// but earns nothing; two free neighbours make the pawn passed. The neighbour's square is
// the pawn's square +1 or -1, so `blocked` shifted by one square tells, the far file masked off.
int32_t free_files(U64 pawns, U64 blocked, const Square_Table16& passed_bonus) {
  const U64 free = pawns & ~blocked;
  const U64 right = free & ~FILE_H & ~(blocked >> 1);
  const U64 left = free & ~FILE_A & ~(blocked << 1);
  int32_t score = FREE_FILE * count_of_three(free, right, left);
  const U64 passed = (right & (left | FILE_A)) | (left & FILE_H);
  for_each_square(passed, [&](int s) { score += passed_bonus[s]; });
  return score;
}

// One penalty per file with two or more pawns of the side, however many stand on it: the
// files of the pawns with an own pawn below them, folded onto one rank.
int32_t doubled_files(U64 pawns) {
  const U64 stacked = pawns & above(pawns);
  uint32_t x = static_cast<uint32_t>(stacked) | static_cast<uint32_t>(stacked >> 32);
  x |= x >> 16;
  x |= x >> 8;
  return DOUBLED_PAWNS * pop_count(x & 0xFF);
}

// A colour's four pawn tables by square, one 16-bit field each in Pawn_Table order. No value
// is negative and 64 of the largest stay below 2^16, so the fields add without carries.
typedef std::array<U64, 64> Packed_Tables;

constexpr Packed_Tables pack(const Square_Table& end, const Square_Table& qside, const Square_Table& kside,
                             const Square_Table& centre) {
  Packed_Tables t{};
  for (int s = 0; s < 64; ++s)
    t[s] = static_cast<U64>(end[s]) | static_cast<U64>(qside[s]) << 16 | static_cast<U64>(kside[s]) << 32 |
           static_cast<U64>(centre[s]) << 48;
  return t;
}

constexpr bool fits_packed(const Square_Table& t) {
  for (int s = 0; s < 64; ++s)
    if (t[s] < 0 || 64 * t[s] >= (1 << 16)) return false;
  return true;
}
static_assert(fits_packed(white_pawn_end) && fits_packed(white_pawn_qside) && fits_packed(white_pawn_kside) &&
              fits_packed(white_pawn_centre) && fits_packed(black_pawn_end) && fits_packed(black_pawn_qside) &&
              fits_packed(black_pawn_kside) && fits_packed(black_pawn_centre));

constexpr Packed_Tables white_pawn_tables = pack(white_pawn_end, white_pawn_qside, white_pawn_kside, white_pawn_centre);
constexpr Packed_Tables black_pawn_tables = pack(black_pawn_end, black_pawn_qside, black_pawn_kside, black_pawn_centre);

// All four tables in one walk over the pawns.
void table_sums(U64 pawns, const Packed_Tables& tables, int16_t sums[4]) {
  U64 sum = 0;
  for_each_square(pawns, [&](int s) { sum += tables[s]; });
  for (int t = 0; t < 4; ++t) sums[t] = static_cast<int16_t>((sum >> (16 * t)) & 0xFFFF);
}

// Kept out of line: a miss is rare, and the probe stays small where it is inlined.
__attribute__((noinline)) void fill(Pawn_Entry& e, U64 white_pawns, U64 black_pawns) {
  e.white_pawns = white_pawns;
  e.black_pawns = black_pawns;
  e.structure = free_files(white_pawns, below(black_pawns), white_passed_pawn) -
                free_files(black_pawns, above(white_pawns), black_passed_pawn) - doubled_files(white_pawns) +
                doubled_files(black_pawns);
  table_sums(white_pawns, white_pawn_tables, e.white_table_sum);
  table_sums(black_pawns, black_pawn_tables, e.black_table_sum);
}

}  // namespace

const Pawn_Entry& pawn_entry(U64 white_pawns, U64 black_pawns) {
  Pawn_Entry& e = pawn_cache[slot_of(white_pawns, black_pawns)];
  if (e.white_pawns != white_pawns || e.black_pawns != black_pawns) fill(e, white_pawns, black_pawns);
  return e;
}
