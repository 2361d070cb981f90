#include "eval/pawn_cache.h"

#include "eval/eval_tables.h"
#include "board/square_tables.h"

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

// Free files and passed pawns of one side: no enemy pawn ahead on the pawn's file earns
// FREE_FILE, and so does each free neighbour file; a missing neighbour file counts as free
// but earns nothing; two free neighbours make the pawn passed.
int32_t white_free_files(U64 white_pawns, U64 black_pawns) {
  int32_t score = 0;
  for_each_square(white_pawns, [&](int s) {
    int f = s & 7;
    if (file_ray_up[s] & black_pawns) return;
    score += FREE_FILE;
    int free_files = (f == 0 || f == 7) ? 1 : 0;
    if (f < 7 && !(file_ray_up[s + 1] & black_pawns)) {
      score += FREE_FILE;
      ++free_files;
    }
    if (f > 0 && !(file_ray_up[s - 1] & black_pawns)) {
      score += FREE_FILE;
      ++free_files;
    }
    if (free_files == 2) score += white_passed_pawn[s];
  });
  return score;
}

int32_t black_free_files(U64 black_pawns, U64 white_pawns) {
  int32_t score = 0;
  for_each_square(black_pawns, [&](int s) {
    int f = s & 7;
    if (file_ray_down[s] & white_pawns) return;
    score += FREE_FILE;
    int free_files = (f == 0 || f == 7) ? 1 : 0;
    if (f < 7 && !(file_ray_down[s + 1] & white_pawns)) {
      score += FREE_FILE;
      ++free_files;
    }
    if (f > 0 && !(file_ray_down[s - 1] & white_pawns)) {
      score += FREE_FILE;
      ++free_files;
    }
    if (free_files == 2) score += black_passed_pawn[s];
  });
  return score;
}

// One penalty per file with two or more pawns of the side, however many stand on it.
int32_t doubled_files(U64 pawns) {
  int32_t penalty = 0;
  for (int f = 0; f < 8; ++f) {
    const U64 on_file = pawns & (0x0101010101010101ULL << f);
    if (on_file & (on_file - 1)) penalty += DOUBLED_PAWNS;
  }
  return penalty;
}

// In Pawn_Table order.
constexpr const Square_Table* white_pawn_tables[4] = {&white_pawn_end, &white_pawn_qside, &white_pawn_kside,
                                                      &white_pawn_centre};
constexpr const Square_Table* black_pawn_tables[4] = {&black_pawn_end, &black_pawn_qside, &black_pawn_kside,
                                                      &black_pawn_centre};

// All four tables in one walk over the pawns.
void table_sums(U64 pawns, const Square_Table* const tables[4], int16_t sums[4]) {
  int sum[4] = {0, 0, 0, 0};
  for_each_square(pawns, [&](int s) {
    for (int t = 0; t < 4; ++t) sum[t] += (*tables[t])[s];
  });
  for (int t = 0; t < 4; ++t) sums[t] = static_cast<int16_t>(sum[t]);
}

// Kept out of line: a miss is rare, and the probe stays small where it is inlined.
__attribute__((noinline)) void fill(Pawn_Entry& e, U64 white_pawns, U64 black_pawns) {
  e.white_pawns = white_pawns;
  e.black_pawns = black_pawns;
  e.structure = white_free_files(white_pawns, black_pawns) - black_free_files(black_pawns, white_pawns) -
                doubled_files(white_pawns) + doubled_files(black_pawns);
  table_sums(white_pawns, white_pawn_tables, e.white_table_sum);
  table_sums(black_pawns, black_pawn_tables, e.black_table_sum);
}

}  // namespace

const Pawn_Entry& pawn_entry(U64 white_pawns, U64 black_pawns) {
  Pawn_Entry& e = pawn_cache[slot_of(white_pawns, black_pawns)];
  if (e.white_pawns != white_pawns || e.black_pawns != black_pawns) fill(e, white_pawns, black_pawns);
  return e;
}
