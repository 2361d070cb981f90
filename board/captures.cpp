// Captures, promotions and en-passant captures. Order: pawns, knights, bishops, rooks,
// queens, king; pieces and targets lowest square first; rays N, W, S, E, NE, NW, SW, SE.
#include "board/gen_common.h"
#include "board/movegen.h"

namespace {

inline void put_capture(Move_List& list, int& n, int from, int to, unsigned piece,
                        const uint8_t (&victim)[64]) {
  const unsigned x = victim[to];
  put_move(list, n, pack_move(x, MOVE_CAPTURE, from, to, piece),
           static_cast<int32_t>(x * 10) - static_cast<int32_t>(piece));
}

inline void put_leaper_captures(Move_List& list, int& n, int from, U64 targets, unsigned piece,
                                const uint8_t (&victim)[64]) {
  for (; targets; targets &= targets - 1) put_capture(list, n, from, lowest_square(targets), piece, victim);
}

// A ray yields a capture only when its nearest piece is an enemy.
inline void put_ray_capture(Move_List& list, int& n, int from, int blocker, U64 enemy, unsigned piece,
                            const uint8_t (&victim)[64]) {
  if (blocker >= 0 && (enemy & square_bit[blocker])) put_capture(list, n, from, blocker, piece, victim);
}

inline void put_rook_ray_captures(Move_List& list, int& n, int s, U64 occ, U64 enemy, unsigned piece,
                                  const uint8_t (&victim)[64]) {
  put_ray_capture(list, n, s, blocker_up(ray_N[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_W[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_S[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_up(ray_E[s], occ), enemy, piece, victim);
}

inline void put_bishop_ray_captures(Move_List& list, int& n, int s, U64 occ, U64 enemy, unsigned piece,
                                    const uint8_t (&victim)[64]) {
  put_ray_capture(list, n, s, blocker_up(ray_NE[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_up(ray_NW[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_SW[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_SE[s], occ), enemy, piece, victim);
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
  for (U64 set = b.white_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    if (s >= 48) {
      // A pawn placed on rank 8 by a FEN has no move and no table entry.
      if (s >= 56) continue;
      if (!(occ & square_bit[s + 8])) put_promotions(list, n, s, s + 8, 0, MOVE_PROMOTION);
      for (U64 t = white_pawn_attack[s] & enemy; t; t &= t - 1) {
        const int to = lowest_square(t);
        put_promotions(list, n, s, to, victim[to], MOVE_CAPTURE_PROMOTION);
      }
      continue;
    }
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
  for (U64 set = b.white_piece[KNIGHT]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_leaper_captures(list, n, s, knight_attack[s] & enemy, KNIGHT, victim);
  }
  for (U64 set = b.white_piece[BISHOP]; set; set &= set - 1)
    put_bishop_ray_captures(list, n, lowest_square(set), occ, enemy, BISHOP, victim);
  for (U64 set = b.white_piece[ROOK]; set; set &= set - 1)
    put_rook_ray_captures(list, n, lowest_square(set), occ, enemy, ROOK, victim);
  for (U64 set = b.white_piece[QUEEN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_rook_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
    put_bishop_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
  }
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
  for (U64 set = b.black_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    if (s < 16) {
      // A pawn placed on rank 1 by a FEN has no move.
      if (s < 8) continue;
      if (!(occ & square_bit[s - 8])) put_promotions(list, n, s, s - 8, 0, MOVE_PROMOTION);
      for (U64 t = black_pawn_attack[s] & enemy; t; t &= t - 1) {
        const int to = lowest_square(t);
        put_promotions(list, n, s, to, victim[to], MOVE_CAPTURE_PROMOTION);
      }
      continue;
    }
    // A pawn placed on rank 8 by a FEN lies past the table and captures nothing.
    if (s < 56) put_leaper_captures(list, n, s, black_pawn_attack[s] & enemy, PAWN, victim);
    if (b.taking_passage_yes && s >= 24 && s < 32) {
      const int e = b.taking_passage_y * 8 + b.taking_passage_x;
      if (((e == s - 9 && (s & 7) != 0) || (e == s - 7 && (s & 7) != 7)) && !(occ & square_bit[e]) &&
          victim[e + 8] == PAWN)
        put_move(list, n, pack_move(PAWN, MOVE_TAKING_PASSAGE, s, e, PAWN), SCORE_SPECIAL);
    }
  }
  for (U64 set = b.black_piece[KNIGHT]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_leaper_captures(list, n, s, knight_attack[s] & enemy, KNIGHT, victim);
  }
  for (U64 set = b.black_piece[BISHOP]; set; set &= set - 1)
    put_bishop_ray_captures(list, n, lowest_square(set), occ, enemy, BISHOP, victim);
  for (U64 set = b.black_piece[ROOK]; set; set &= set - 1)
    put_rook_ray_captures(list, n, lowest_square(set), occ, enemy, ROOK, victim);
  for (U64 set = b.black_piece[QUEEN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_rook_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
    put_bishop_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
  }
  if (b.black_piece[KING]) {
    const int s = lowest_square(b.black_piece[KING]);
    put_leaper_captures(list, n, s, king_attack[s] & enemy, KING, victim);
  }
  list.end_captures = list.end_list = static_cast<uint8_t>(n);
}
