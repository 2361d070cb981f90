// Moves to empty squares and castlings, appended after the captures. Order: king with its
// castlings, queens, rooks, bishops, knights, pawns; targets lowest square first.
#include "board/attacks.h"
#include "board/gen_common.h"
#include "board/movegen.h"

namespace {

// Quiet moves are scored by the mover's history for (piece, to-square) as it stands now.
inline void put_quiet_set(Move_List& list, int& n, int from, U64 targets, unsigned piece,
                          const int32_t history[7][64]) {
  // Targets must already be limited to empty squares, since the packed move names captured code 0.
  for_each_square(targets, [&](int to) __attribute__((always_inline)) {
    put_move(list, n, pack_move(0, MOVE_QUIET, from, to, piece), history[piece][to]);
  });
}

// North and east squares are numbered above s, so the nearest blocker is the lowest occupied bit
// on the ray; west and south run downwards, so there it is the highest. From d4 (27), north goes
// 35, 43 and on, while west goes 26, 25, 24. Each ray is written out separately, so targets ascend
// within a ray but not across all four.
inline void put_rook_rays(Move_List& list, int& n, int s, U64 occ, unsigned piece,
                          const int32_t history[7][64]) {
  put_quiet_set(list, n, s, open_up(ray_N, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_W, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_S, s, occ), piece, history);
  put_quiet_set(list, n, s, open_up(ray_E, s, occ), piece, history);
}

// The same split by numbering: north-east steps by +9 and north-west by +7, south-west by -9 and
// south-east by -7.
inline void put_bishop_rays(Move_List& list, int& n, int s, U64 occ, unsigned piece,
                            const int32_t history[7][64]) {
  put_quiet_set(list, n, s, open_up(ray_NE, s, occ), piece, history);
  put_quiet_set(list, n, s, open_up(ray_NW, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_SW, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_SE, s, occ), piece, history);
}

// The squares between king and rook, which must all be empty. The queen-side sets include the
// b-file square because the rook crosses it, though the king does not.
constexpr U64 WHITE_Q_SIDE_BETWEEN = square_bit[SQ_B1] | square_bit[SQ_C1] | square_bit[SQ_D1];
constexpr U64 WHITE_K_SIDE_BETWEEN = square_bit[SQ_F1] | square_bit[SQ_G1];
constexpr U64 BLACK_Q_SIDE_BETWEEN = square_bit[SQ_B8] | square_bit[SQ_C8] | square_bit[SQ_D8];
constexpr U64 BLACK_K_SIDE_BETWEEN = square_bit[SQ_F8] | square_bit[SQ_G8];

}  // namespace

void generate_quiet_white(Move_List& list, const Bitboard& b) {
  // Continues where the capture generator left off, so that generator must have filled this list
  // first.
  int n = list.end_list;
  const U64 occ = b.all_piece, empty = ~occ;
  const int32_t(*history)[64] = history_white;
  // A position without a king gets no king moves; the guard keeps lowest_square and the
  // king_attack index from working on an empty set.
  if (b.white_piece[KING]) {
    const int k = lowest_square(b.white_piece[KING]);
    // King steps are not tested for attacked targets here; a step into check stays in the list for
    // the caller to reject after making it, as perft does.
    put_quiet_set(list, n, k, king_attack[k] & empty, KING, history);
    // In play a right still held means king and rook on their squares; a FEN can set one
    // without the rook, and castling then would conjure pieces: the corner must hold a rook.
    // b1 may be attacked.
    if (b.castling_Q && b.white_name_from_coord[SQ_A1] == ROOK && !(occ & WHITE_Q_SIDE_BETWEEN) && !attacked_by_black(SQ_C1, b) &&
        !attacked_by_black(SQ_D1, b) && !attacked_by_black(SQ_E1, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_Q, k, SQ_C1, KING), SCORE_SPECIAL);
    // The attack tests cover the king's start, crossing and target squares, so castling out of,
    // through or into check is never listed. On this side the crossing and target squares are also
    // the two that must be empty.
    if (b.castling_K && b.white_name_from_coord[SQ_H1] == ROOK && !(occ & WHITE_K_SIDE_BETWEEN) && !attacked_by_black(SQ_E1, b) &&
        !attacked_by_black(SQ_F1, b) && !attacked_by_black(SQ_G1, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_K, k, SQ_G1, KING), SCORE_SPECIAL);
  }
  // Each queen writes all her rook rays, then her bishop rays, before the next queen starts.
  for_each_square(b.white_piece[QUEEN], [&](int s) __attribute__((always_inline)) {
    put_rook_rays(list, n, s, occ, QUEEN, history);
    put_bishop_rays(list, n, s, occ, QUEEN, history);
  });
  for_each_square(b.white_piece[ROOK], [&](int s) __attribute__((always_inline)) {
    put_rook_rays(list, n, s, occ, ROOK, history);
  });
  for_each_square(b.white_piece[BISHOP], [&](int s) __attribute__((always_inline)) {
    put_bishop_rays(list, n, s, occ, BISHOP, history);
  });
  for_each_square(b.white_piece[KNIGHT], [&](int s) __attribute__((always_inline)) {
    put_quiet_set(list, n, s, knight_attack[s] & empty, KNIGHT, history);
  });
  // set &= set - 1 clears the lowest bit, so pawns are taken from the lowest square up, and the
  // continue below still moves on to the next pawn.
  for (U64 set = b.white_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    // From rank 7 the push promotes (a capture-generator move); from rank 8 it leaves the board.
    if (s >= 48 || (occ & square_bit[s + 8])) continue;
    put_move(list, n, pack_move(0, MOVE_QUIET, s, s + 8, PAWN), history[PAWN][s + 8]);
    // Reached only when the square in front is empty, so just the far square needs testing. A pawn
    // on e2 (12) has passed the test of e3 (20) and now needs e4 (28) empty. A pawn on rank 1 gets
    // the single step only.
    if (s >= 8 && s < 16 && !(occ & square_bit[s + 16]))
      put_move(list, n, pack_move(0, MOVE_QUIET, s, s + 16, PAWN), history[PAWN][s + 16]);
  }
  // The 8-bit counter holds n only because writing stops at MOVE_LIST_LIMIT, 255; a count of 256
  // would wrap to 0.
  list.end_list = static_cast<uint8_t>(n);
}

// Mirrors the white generator in piece order, but squares still run from the lowest number up
// rather than from black's side of the board.
void generate_quiet_black(Move_List& list, const Bitboard& b) {
  int n = list.end_list;
  const U64 occ = b.all_piece, empty = ~occ;
  const int32_t(*history)[64] = history_black;
  if (b.black_piece[KING]) {
    const int k = lowest_square(b.black_piece[KING]);
    put_quiet_set(list, n, k, king_attack[k] & empty, KING, history);
    // As for white, b8 must be empty but may be attacked, since the king only passes from e8 over
    // d8 to c8.
    if (b.castling_q && b.black_name_from_coord[SQ_A8] == ROOK && !(occ & BLACK_Q_SIDE_BETWEEN) && !attacked_by_white(SQ_C8, b) &&
        !attacked_by_white(SQ_D8, b) && !attacked_by_white(SQ_E8, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_Q, k, SQ_C8, KING), SCORE_SPECIAL);
    if (b.castling_k && b.black_name_from_coord[SQ_H8] == ROOK && !(occ & BLACK_K_SIDE_BETWEEN) && !attacked_by_white(SQ_E8, b) &&
        !attacked_by_white(SQ_F8, b) && !attacked_by_white(SQ_G8, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_K, k, SQ_G8, KING), SCORE_SPECIAL);
  }
  for_each_square(b.black_piece[QUEEN], [&](int s) __attribute__((always_inline)) {
    put_rook_rays(list, n, s, occ, QUEEN, history);
    put_bishop_rays(list, n, s, occ, QUEEN, history);
  });
  for_each_square(b.black_piece[ROOK], [&](int s) __attribute__((always_inline)) {
    put_rook_rays(list, n, s, occ, ROOK, history);
  });
  for_each_square(b.black_piece[BISHOP], [&](int s) __attribute__((always_inline)) {
    put_bishop_rays(list, n, s, occ, BISHOP, history);
  });
  for_each_square(b.black_piece[KNIGHT], [&](int s) __attribute__((always_inline)) {
    put_quiet_set(list, n, s, knight_attack[s] & empty, KNIGHT, history);
  });
  for (U64 set = b.black_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    // From rank 2 the push promotes and is left to the capture generator; from rank 1 the index s
    // - 8 would be negative. Skipping on a blocked front square also rules out the double step
    // below.
    if (s < 16 || (occ & square_bit[s - 8])) continue;
    // Lowest target first: the double step precedes the single step.
    if (s >= 48 && s < 56 && !(occ & square_bit[s - 16]))
      put_move(list, n, pack_move(0, MOVE_QUIET, s, s - 16, PAWN), history[PAWN][s - 16]);
    // Written after the double step, so a pawn on e7 (52) lists e5 (36) before e6 (44); swapping
    // the two would change the generation order.
    put_move(list, n, pack_move(0, MOVE_QUIET, s, s - 8, PAWN), history[PAWN][s - 8]);
  }
  list.end_list = static_cast<uint8_t>(n);
}
