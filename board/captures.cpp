// Captures, promotions and en-passant captures. Order: pawns, knights, bishops, rooks,
// queens, king; pieces and targets lowest square first; rays N, W, S, E, NE, NW, SW, SE.
#include "board/gen_common.h"
#include "board/movegen.h"

namespace {

constexpr U64 FILE_A = 0x0101010101010101ULL, FILE_H = FILE_A << 7;
constexpr U64 RANK_2 = 0xFFULL << 8, RANK_4 = 0xFFULL << 24, RANK_5 = 0xFFULL << 32, RANK_7 = 0xFFULL << 48;
constexpr U64 RANKS_2_TO_6 = 0xFFFFFFFFFFULL << 8, RANKS_3_TO_7 = 0xFFFFFFFFFFULL << 16;

inline void put_capture(Move_List& list, int& n, int from, int to, unsigned piece,
                        const uint8_t (&victim)[64]) {
  const unsigned x = victim[to];
  put_move(list, n, pack_move(x, MOVE_CAPTURE, from, to, piece),
           static_cast<int32_t>(x * 10) - static_cast<int32_t>(piece));
}

inline void put_leaper_captures(Move_List& list, int& n, int from, U64 targets, unsigned piece,
                                const uint8_t (&victim)[64]) {
  for_each_square(targets, [&](int to) __attribute__((always_inline)) { put_capture(list, n, from, to, piece, victim); });
}

// A ray yields a capture only when its nearest piece is an enemy. A ray holding no enemy
// piece cannot, and is not scanned; one that holds one has a nearest piece (the enemy set,
// even thinned by the quiescence search, lies inside the occupied set).
template <int (*Nearest)(U64)>
__attribute__((always_inline)) inline void put_ray_capture(Move_List& list, int& n, int from, U64 ray, U64 occ,
                                                           U64 enemy, unsigned piece, const uint8_t (&victim)[64]) {
  if (!(ray & enemy)) return;
  const int blocker = Nearest(ray & occ);
  if (enemy & square_bit[blocker]) put_capture(list, n, from, blocker, piece, victim);
}

constexpr auto nearest_up = lowest_square;
constexpr auto nearest_down = highest_square;

#if defined(__i386__)
// On 32-bit x86, a ray that stays inside one 32-bit half of the board (a rank always does;
// from the low half all rays going down do, from the high half all going up) is tested
// and scanned on that half alone: the other half of the ray is empty, so the result is
// the same as on the whole set.
template <int Half, bool Up>
__attribute__((always_inline)) inline void put_half_ray_capture(Move_List& list, int& n, int from, U64 ray, U64 occ,
                                                                U64 enemy, unsigned piece,
                                                                const uint8_t (&victim)[64]) {
  const uint32_t r = static_cast<uint32_t>(ray >> (32 * Half));
  const uint32_t e = static_cast<uint32_t>(enemy >> (32 * Half)) & r;
  if (!e) return;
  const uint32_t o = static_cast<uint32_t>(occ >> (32 * Half)) & r;
  const int nearest = Up ? __builtin_ctz(o) : 31 - __builtin_clz(o);
  if (e & (1u << nearest)) put_capture(list, n, from, 32 * Half + nearest, piece, victim);
}
#endif

__attribute__((always_inline)) inline void put_rook_ray_captures(Move_List& list, int& n, int s, U64 occ, U64 enemy,
                                                                 unsigned piece, const uint8_t (&victim)[64]) {
  if (!(rook_lines[s] & enemy)) return;
#if defined(__i386__)
  if (s < 32) {
    put_ray_capture<nearest_up>(list, n, s, ray_N[s], occ, enemy, piece, victim);
    put_half_ray_capture<0, false>(list, n, s, ray_W[s], occ, enemy, piece, victim);
    put_half_ray_capture<0, false>(list, n, s, ray_S[s], occ, enemy, piece, victim);
    put_half_ray_capture<0, true>(list, n, s, ray_E[s], occ, enemy, piece, victim);
  } else {
    put_half_ray_capture<1, true>(list, n, s, ray_N[s], occ, enemy, piece, victim);
    put_half_ray_capture<1, false>(list, n, s, ray_W[s], occ, enemy, piece, victim);
    put_ray_capture<nearest_down>(list, n, s, ray_S[s], occ, enemy, piece, victim);
    put_half_ray_capture<1, true>(list, n, s, ray_E[s], occ, enemy, piece, victim);
  }
#else
  put_ray_capture<nearest_up>(list, n, s, ray_N[s], occ, enemy, piece, victim);
  put_ray_capture<nearest_down>(list, n, s, ray_W[s], occ, enemy, piece, victim);
  put_ray_capture<nearest_down>(list, n, s, ray_S[s], occ, enemy, piece, victim);
  put_ray_capture<nearest_up>(list, n, s, ray_E[s], occ, enemy, piece, victim);
#endif
}

__attribute__((always_inline)) inline void put_bishop_ray_captures(Move_List& list, int& n, int s, U64 occ, U64 enemy,
                                                                   unsigned piece, const uint8_t (&victim)[64]) {
  if (!(bishop_lines[s] & enemy)) return;
#if defined(__i386__)
  if (s < 32) {
    put_ray_capture<nearest_up>(list, n, s, ray_NE[s], occ, enemy, piece, victim);
    put_ray_capture<nearest_up>(list, n, s, ray_NW[s], occ, enemy, piece, victim);
    put_half_ray_capture<0, false>(list, n, s, ray_SW[s], occ, enemy, piece, victim);
    put_half_ray_capture<0, false>(list, n, s, ray_SE[s], occ, enemy, piece, victim);
  } else {
    put_half_ray_capture<1, true>(list, n, s, ray_NE[s], occ, enemy, piece, victim);
    put_half_ray_capture<1, true>(list, n, s, ray_NW[s], occ, enemy, piece, victim);
    put_ray_capture<nearest_down>(list, n, s, ray_SW[s], occ, enemy, piece, victim);
    put_ray_capture<nearest_down>(list, n, s, ray_SE[s], occ, enemy, piece, victim);
  }
#else
  put_ray_capture<nearest_up>(list, n, s, ray_NE[s], occ, enemy, piece, victim);
  put_ray_capture<nearest_up>(list, n, s, ray_NW[s], occ, enemy, piece, victim);
  put_ray_capture<nearest_down>(list, n, s, ray_SW[s], occ, enemy, piece, victim);
  put_ray_capture<nearest_down>(list, n, s, ray_SE[s], occ, enemy, piece, victim);
#endif
}

// Queen, rook, bishop, knight: the move text reader relies on this grouping.
inline void put_promotions(Move_List& list, int& n, int from, int to, unsigned captured, unsigned base_kind) {
  put_move(list, n, pack_move(captured, base_kind + QUEEN, from, to, PAWN), SCORE_SPECIAL);
  put_move(list, n, pack_move(captured, base_kind + ROOK, from, to, PAWN), SCORE_SPECIAL);
  put_move(list, n, pack_move(captured, base_kind + BISHOP, from, to, PAWN), SCORE_SPECIAL);
  put_move(list, n, pack_move(captured, base_kind + KNIGHT, from, to, PAWN), SCORE_SPECIAL);
}

}  // namespace

void generate_captures_white(Move_List& list, const Bitboard& b) {
  int n = 0;
  const U64 occ = b.all_piece, enemy = b.all_black_piece;
  const uint8_t(&victim)[64] = b.black_name_from_coord;
  // Only pawns that can capture are visited, lowest square first (the move order the output
  // rests on): those on ranks 2..6 with an enemy piece on a capture square (from rank 1 a pawn
  // captures nothing), every rank-5 pawn when an en-passant target is set, then the rank-7 pawns.
  const U64 pawns = b.white_piece[PAWN];
  U64 capturers = pawns & RANKS_2_TO_6 & (((enemy >> 7) & ~FILE_A) | ((enemy >> 9) & ~FILE_H));
  if (b.taking_passage_yes) capturers |= pawns & RANK_5;
  for (U64 set = capturers; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_leaper_captures(list, n, s, white_pawn_attack[s] & enemy, PAWN, victim);
    if (b.taking_passage_yes && s >= 32 && s < 40) {
      // Compared in full int width, so garbage coordinates (255) never match a square.
      const int e = b.taking_passage_y * 8 + b.taking_passage_x;
      // Also needs the target empty and the double-stepped pawn behind it: a FEN can name
      // an en-passant square that no move made, and make/unmake must stay exact.
      if (((e == s + 9 && (s & 7) != 7) || (e == s + 7 && (s & 7) != 0)) && !(occ & square_bit[e]) &&
          victim[e - 8] == PAWN)
        put_move(list, n, pack_move(PAWN, MOVE_TAKING_PASSAGE, s, e, PAWN), SCORE_SPECIAL);
    }
  }
  // A pawn placed on rank 8 by a FEN has no move and no table entry.
  for (U64 set = pawns & RANK_7; set; set &= set - 1) {
    const int s = lowest_square(set);
    if (!(occ & square_bit[s + 8])) put_promotions(list, n, s, s + 8, 0, MOVE_PROMOTION);
    for (U64 t = white_pawn_attack[s] & enemy; t; t &= t - 1) {
      const int to = lowest_square(t);
      put_promotions(list, n, s, to, victim[to], MOVE_CAPTURE_PROMOTION);
    }
  }
  for_each_square(b.white_piece[KNIGHT], [&](int s) __attribute__((always_inline)) {
    put_leaper_captures(list, n, s, knight_attack[s] & enemy, KNIGHT, victim);
  });
  for_each_square(b.white_piece[BISHOP], [&](int s) __attribute__((always_inline)) {
    put_bishop_ray_captures(list, n, s, occ, enemy, BISHOP, victim);
  });
  for_each_square(b.white_piece[ROOK], [&](int s) __attribute__((always_inline)) {
    put_rook_ray_captures(list, n, s, occ, enemy, ROOK, victim);
  });
  for_each_square(b.white_piece[QUEEN], [&](int s) __attribute__((always_inline)) {
    put_rook_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
    put_bishop_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
  });
  if (b.white_piece[KING]) {
    const int s = lowest_square(b.white_piece[KING]);
    put_leaper_captures(list, n, s, king_attack[s] & enemy, KING, victim);
  }
  list.end_captures = list.end_list = static_cast<uint8_t>(n);
}

void generate_captures_black(Move_List& list, const Bitboard& b) {
  int n = 0;
  const U64 occ = b.all_piece, enemy = b.all_white_piece;
  const uint8_t(&victim)[64] = b.white_name_from_coord;
  // Mirrored: the rank-2 pawns first (their squares are the lowest), then pawns on ranks
  // 7..3 with an enemy piece on a capture square or, with an en-passant target, on rank 4.
  // Pawns on rank 1 have no move; on rank 8 they lie past the table and capture nothing.
  const U64 pawns = b.black_piece[PAWN];
  for (U64 set = pawns & RANK_2; set; set &= set - 1) {
    const int s = lowest_square(set);
    if (!(occ & square_bit[s - 8])) put_promotions(list, n, s, s - 8, 0, MOVE_PROMOTION);
    for (U64 t = black_pawn_attack[s] & enemy; t; t &= t - 1) {
      const int to = lowest_square(t);
      put_promotions(list, n, s, to, victim[to], MOVE_CAPTURE_PROMOTION);
    }
  }
  U64 capturers = pawns & RANKS_3_TO_7 & (((enemy << 9) & ~FILE_A) | ((enemy << 7) & ~FILE_H));
  if (b.taking_passage_yes) capturers |= pawns & RANK_4;
  for (U64 set = capturers; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_leaper_captures(list, n, s, black_pawn_attack[s] & enemy, PAWN, victim);
    if (b.taking_passage_yes && s >= 24 && s < 32) {
      const int e = b.taking_passage_y * 8 + b.taking_passage_x;
      if (((e == s - 9 && (s & 7) != 0) || (e == s - 7 && (s & 7) != 7)) && !(occ & square_bit[e]) &&
          victim[e + 8] == PAWN)
        put_move(list, n, pack_move(PAWN, MOVE_TAKING_PASSAGE, s, e, PAWN), SCORE_SPECIAL);
    }
  }
  for_each_square(b.black_piece[KNIGHT], [&](int s) __attribute__((always_inline)) {
    put_leaper_captures(list, n, s, knight_attack[s] & enemy, KNIGHT, victim);
  });
  for_each_square(b.black_piece[BISHOP], [&](int s) __attribute__((always_inline)) {
    put_bishop_ray_captures(list, n, s, occ, enemy, BISHOP, victim);
  });
  for_each_square(b.black_piece[ROOK], [&](int s) __attribute__((always_inline)) {
    put_rook_ray_captures(list, n, s, occ, enemy, ROOK, victim);
  });
  for_each_square(b.black_piece[QUEEN], [&](int s) __attribute__((always_inline)) {
    put_rook_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
    put_bishop_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
  });
  if (b.black_piece[KING]) {
    const int s = lowest_square(b.black_piece[KING]);
    put_leaper_captures(list, n, s, king_attack[s] & enemy, KING, victim);
  }
  list.end_captures = list.end_list = static_cast<uint8_t>(n);
}
