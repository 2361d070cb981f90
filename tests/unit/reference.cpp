// The plain, straightforward generators, check tests, make/unmake and ordering, kept as the
// references the fast versions in the engine are compared against move for move.
#include "reference.h"

#include "board/bits.h"
#include "board/gen_common.h"
#include "board/movegen.h"
#include "board/tables.h"

namespace reference {

// Captures, promotions and en-passant captures. Order: pawns, knights, bishops, rooks,
// queens, king; pieces and targets lowest square first; rays N, W, S, E, NE, NW, SW, SE.

namespace {

// Scores a capture as ten times the victim's code less the mover's code, so the victim decides
// first and the mover breaks ties: victim 5 taken by 1 scores 49, victim 1 taken by 5 scores 5.
// Both terms are made signed before the subtraction. The target must hold an enemy piece, since
// its code is read from the enemy's name table.
inline void put_capture(Move_List& list, int& n, int from, int to, unsigned piece,
                        const uint8_t (&victim)[64]) {
  const unsigned x = victim[to];
  put_move(list, n, pack_move(x, MOVE_CAPTURE, from, to, piece),
           static_cast<int32_t>(x * 10) - static_cast<int32_t>(piece));
}

inline void put_leaper_captures(Move_List& list, int& n, int from, U64 targets, unsigned piece,
                                const uint8_t (&victim)[64]) {
  // Clearing the lowest set bit each round visits every target once: 10100 becomes 10000, then 0.
  // An empty set adds nothing.
  for (; targets; targets &= targets - 1) put_capture(list, n, from, lowest_square(targets), piece, victim);
}

// A ray yields a capture only when its nearest piece is an enemy.
inline void put_ray_capture(Move_List& list, int& n, int from, int blocker, U64 enemy, unsigned piece,
                            const uint8_t (&victim)[64]) {
  // A negative blocker means the ray met no piece; testing it first also keeps it from being used
  // as an index.
  if (blocker >= 0 && (enemy & square_bit[blocker])) put_capture(list, n, from, blocker, piece, victim);
}

inline void put_rook_ray_captures(Move_List& list, int& n, int s, U64 occ, U64 enemy, unsigned piece,
                                  const uint8_t (&victim)[64]) {
  // The helper must match the way square numbers run along the ray. From 27, north gives 35, 43,
  // 51, 59, so the nearest piece has the lowest number; south gives 19, 11, 3, so it has the
  // highest.
  put_ray_capture(list, n, s, blocker_up(ray_N[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_W[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_S[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_up(ray_E[s], occ), enemy, piece, victim);
}

inline void put_bishop_ray_captures(Move_List& list, int& n, int s, U64 occ, U64 enemy, unsigned piece,
                                    const uint8_t (&victim)[64]) {
  // From 27 the first steps are 36, 34, 18 and 20: the two northern diagonals rise in number, the
  // two southern ones fall.
  put_ray_capture(list, n, s, blocker_up(ray_NE[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_up(ray_NW[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_SW[s], occ), enemy, piece, victim);
  put_ray_capture(list, n, s, blocker_down(ray_SE[s], occ), enemy, piece, victim);
}

// Queen, rook, bishop, knight: the move text reader relies on this grouping.
inline void put_promotions(Move_List& list, int& n, int from, int to, unsigned captured, unsigned base_kind) {
  // The new piece is carried in the kind, base plus piece code, while the mover's code stays PAWN;
  // make and unmake get the piece back through promotion_piece. All four share one score, so the
  // score alone does not rank them.
  put_move(list, n, pack_move(captured, base_kind + QUEEN, from, to, PAWN), SCORE_SPECIAL);
  put_move(list, n, pack_move(captured, base_kind + ROOK, from, to, PAWN), SCORE_SPECIAL);
  put_move(list, n, pack_move(captured, base_kind + BISHOP, from, to, PAWN), SCORE_SPECIAL);
  put_move(list, n, pack_move(captured, base_kind + KNIGHT, from, to, PAWN), SCORE_SPECIAL);
}

}  // namespace

// Fills the list from index 0, overwriting what it held, so it has to run before
// generate_quiet_white, which appends. Whether a move leaves the white king attacked is not tested
// here; king_check_white can tell once the move is made.
void generate_captures_white(Move_List& list, const Bitboard& b) {
  int n = 0;
  const U64 occ = b.all_piece, enemy = b.all_black_piece;
  const uint8_t(&victim)[64] = b.black_name_from_coord;
  // The loop empties a copy of the pawn set, so the board itself is not changed.
  for (U64 set = b.white_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    if (s >= 48) {
      // A pawn placed on rank 8 by a FEN has no move and no table entry.
      if (s >= 56) continue;
      // A push to an empty last rank counts as a capture-generator move although it takes nothing,
      // hence the captured code 0.
      if (!(occ & square_bit[s + 8])) put_promotions(list, n, s, s + 8, 0, MOVE_PROMOTION);
      // Each enemy on an attacked square yields four moves: a pawn on 52 with 60 empty and an
      // enemy on 61 gives eight in all.
      for (U64 t = white_pawn_attack[s] & enemy; t; t &= t - 1) {
        const int to = lowest_square(t);
        put_promotions(list, n, s, to, victim[to], MOVE_CAPTURE_PROMOTION);
      }
      continue;
    }
    put_leaper_captures(list, n, s, white_pawn_attack[s] & enemy, PAWN, victim);
    // White pawns can take in passing only from squares 32..39. After black's 51 to 35 the fields
    // are x 3 and y 5, so e is 43; a pawn on 36 matches it as s + 7, and the victim stands on 43 -
    // 8 = 35. The file guards stop wraps such as 32 + 7 = 39, which is on the same rank. Matching
    // e against s also comes before e is used as an index.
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
  // Both ray groups pass QUEEN as the mover, so the score and the packed move name the queen and
  // not the piece whose rays are borrowed.
  for (U64 set = b.white_piece[QUEEN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_rook_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
    put_bishop_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
  }
  // Without a king there is no square to look up, so the step is skipped; boards without one are
  // accepted.
  if (b.white_piece[KING]) {
    const int s = lowest_square(b.white_piece[KING]);
    put_leaper_captures(list, n, s, king_attack[s] & enemy, KING, victim);
  }
  // With both ends equal the list holds no quiet moves yet; end_captures stays the boundary that
  // order_moves sorts around.
  list.end_captures = list.end_list = static_cast<uint8_t>(n);
}

// The mirror of generate_captures_white: pawns go down by 8, and victims are read from white's
// name table. It too restarts the list at index 0.
void generate_captures_black(Move_List& list, const Bitboard& b) {
  int n = 0;
  const U64 occ = b.all_piece, enemy = b.all_white_piece;
  const uint8_t(&victim)[64] = b.white_name_from_coord;
  for (U64 set = b.black_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    // Squares 8..15 are black's last step before promotion, so everything such a pawn can do is
    // added here and the ordinary pawn code is skipped.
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
    // Black takes in passing from 24..31. After white's 11 to 27 the fields are x 3 and y 2, so e
    // is 19; a pawn on 28 matches it as s - 9, and the victim stands on 19 + 8 = 27.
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
  // Straight rays come before diagonals for each queen, and one queen is finished before the next
  // starts.
  for (U64 set = b.black_piece[QUEEN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_rook_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
    put_bishop_ray_captures(list, n, s, occ, enemy, QUEEN, victim);
  }
  // As for white, a board without a black king just adds no king captures.
  if (b.black_piece[KING]) {
    const int s = lowest_square(b.black_piece[KING]);
    put_leaper_captures(list, n, s, king_attack[s] & enemy, KING, victim);
  }
  list.end_captures = list.end_list = static_cast<uint8_t>(n);
}
// Moves to empty squares and castlings, appended after the captures. Order: king with its
// castlings, queens, rooks, bishops, knights, pawns; targets lowest square first.

namespace {

// Quiet moves are scored by the mover's history for (piece, to-square) as it stands now.
inline void put_quiet_set(Move_List& list, int& n, int from, U64 targets, unsigned piece,
                          const int32_t history[7][64]) {
  // The targets must already be limited to empty squares: the moves are packed with captured code
  // 0, so an occupant would not be removed when the move is made.
  for (; targets; targets &= targets - 1) {
    const int to = lowest_square(targets);
    put_move(list, n, pack_move(0, MOVE_QUIET, from, to, piece), history[piece][to]);
  }
}

inline void put_rook_rays(Move_List& list, int& n, int s, U64 occ, unsigned piece,
                          const int32_t history[7][64]) {
  // The ray order fixes where each move lands in the list, and that starting position matters to
  // the later sort when scores tie.
  put_quiet_set(list, n, s, open_up(ray_N, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_W, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_S, s, occ), piece, history);
  put_quiet_set(list, n, s, open_up(ray_E, s, occ), piece, history);
}

inline void put_bishop_rays(Move_List& list, int& n, int s, U64 occ, unsigned piece,
                            const int32_t history[7][64]) {
  // Same ray order as put_bishop_ray_captures; a queen calls this after put_rook_rays.
  put_quiet_set(list, n, s, open_up(ray_NE, s, occ), piece, history);
  put_quiet_set(list, n, s, open_up(ray_NW, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_SW, s, occ), piece, history);
  put_quiet_set(list, n, s, open_down(ray_SE, s, occ), piece, history);
}

// The queen side needs three empty squares because the rook crosses b1. The king does not, so b1
// is in this mask but not among the squares tested for attack.
constexpr U64 WHITE_Q_SIDE_BETWEEN = square_bit[SQ_B1] | square_bit[SQ_C1] | square_bit[SQ_D1];
constexpr U64 WHITE_K_SIDE_BETWEEN = square_bit[SQ_F1] | square_bit[SQ_G1];
constexpr U64 BLACK_Q_SIDE_BETWEEN = square_bit[SQ_B8] | square_bit[SQ_C8] | square_bit[SQ_D8];
constexpr U64 BLACK_K_SIDE_BETWEEN = square_bit[SQ_F8] | square_bit[SQ_G8];

}  // namespace

// Appends from end_list, so the list must already have been through generate_captures_white.
// end_captures is left alone and keeps marking where the quiet moves start. King safety is tested
// for castling only, not for the other moves.
void generate_quiet_white(Move_List& list, const Bitboard& b) {
  int n = list.end_list;
  const U64 occ = b.all_piece, empty = ~occ;
  // Points at rows of 64 scores, one row per piece code; each side has its own table.
  const int32_t(*history)[64] = history_white;
  if (b.white_piece[KING]) {
    const int k = lowest_square(b.white_piece[KING]);
    // The king's steps may lead onto attacked squares; masking with the empty squares removes just
    // the occupied ones.
    put_quiet_set(list, n, k, king_attack[k] & empty, KING, history);
    // In play a right still held means king and rook on their squares; a FEN can set one
    // without the rook, and castling then would conjure pieces: the corner must hold a rook.
    // b1 may be attacked.
    if (b.castling_Q && b.white_name_from_coord[SQ_A1] == ROOK && !(occ & WHITE_Q_SIDE_BETWEEN) && !square_attacked_by_black(SQ_C1, b) &&
        !square_attacked_by_black(SQ_D1, b) && !square_attacked_by_black(SQ_E1, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_Q, k, SQ_C1, KING), SCORE_SPECIAL);
    // The cheap tests of right, rook and empty squares come first, so the attack scans run only
    // when castling is otherwise possible. The move starts from k, the square the king is really
    // on, because that is the bit make_move_white toggles.
    if (b.castling_K && b.white_name_from_coord[SQ_H1] == ROOK && !(occ & WHITE_K_SIDE_BETWEEN) && !square_attacked_by_black(SQ_E1, b) &&
        !square_attacked_by_black(SQ_F1, b) && !square_attacked_by_black(SQ_G1, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_K, k, SQ_G1, KING), SCORE_SPECIAL);
  }
  // Pieces come in a different order from the captures: queens first and pawns last.
  for (U64 set = b.white_piece[QUEEN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_rook_rays(list, n, s, occ, QUEEN, history);
    put_bishop_rays(list, n, s, occ, QUEEN, history);
  }
  for (U64 set = b.white_piece[ROOK]; set; set &= set - 1)
    put_rook_rays(list, n, lowest_square(set), occ, ROOK, history);
  for (U64 set = b.white_piece[BISHOP]; set; set &= set - 1)
    put_bishop_rays(list, n, lowest_square(set), occ, BISHOP, history);
  for (U64 set = b.white_piece[KNIGHT]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_quiet_set(list, n, s, knight_attack[s] & empty, KNIGHT, history);
  }
  for (U64 set = b.white_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    // From rank 7 the push promotes (a capture-generator move); from rank 8 it leaves the board.
    if (s >= 48 || (occ & square_bit[s + 8])) continue;
    // The history entry is the one for the target square, s + 8, not for the square the pawn
    // leaves.
    put_move(list, n, pack_move(0, MOVE_QUIET, s, s + 8, PAWN), history[PAWN][s + 8]);
    // Reached only when s + 8 is empty, since the test above skips blocked pawns. A pawn on 12
    // gets 20 and then 28. A pawn set on rank 1 has the single step but not this one.
    if (s >= 8 && s < 16 && !(occ & square_bit[s + 16]))
      put_move(list, n, pack_move(0, MOVE_QUIET, s, s + 16, PAWN), history[PAWN][s + 16]);
  }
  // Only the overall end moves; the span from end_captures up to here is what this call added.
  list.end_list = static_cast<uint8_t>(n);
}

// Appends black's quiet moves after generate_captures_black has set end_list, scored from black's
// own history table.
void generate_quiet_black(Move_List& list, const Bitboard& b) {
  int n = list.end_list;
  const U64 occ = b.all_piece, empty = ~occ;
  const int32_t(*history)[64] = history_black;
  if (b.black_piece[KING]) {
    const int k = lowest_square(b.black_piece[KING]);
    put_quiet_set(list, n, k, king_attack[k] & empty, KING, history);
    // As on white's side, b8 has to be empty but may be attacked. c8, d8 and e8 are the king's
    // path and must not be.
    if (b.castling_q && b.black_name_from_coord[SQ_A8] == ROOK && !(occ & BLACK_Q_SIDE_BETWEEN) && !square_attacked_by_white(SQ_C8, b) &&
        !square_attacked_by_white(SQ_D8, b) && !square_attacked_by_white(SQ_E8, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_Q, k, SQ_C8, KING), SCORE_SPECIAL);
    // The king may not castle out of, through or into an attack, so e8, f8 and g8 are all tested.
    if (b.castling_k && b.black_name_from_coord[SQ_H8] == ROOK && !(occ & BLACK_K_SIDE_BETWEEN) && !square_attacked_by_white(SQ_E8, b) &&
        !square_attacked_by_white(SQ_F8, b) && !square_attacked_by_white(SQ_G8, b))
      put_move(list, n, pack_move(0, MOVE_CASTLING_K, k, SQ_G8, KING), SCORE_SPECIAL);
  }
  for (U64 set = b.black_piece[QUEEN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_rook_rays(list, n, s, occ, QUEEN, history);
    put_bishop_rays(list, n, s, occ, QUEEN, history);
  }
  for (U64 set = b.black_piece[ROOK]; set; set &= set - 1)
    put_rook_rays(list, n, lowest_square(set), occ, ROOK, history);
  for (U64 set = b.black_piece[BISHOP]; set; set &= set - 1)
    put_bishop_rays(list, n, lowest_square(set), occ, BISHOP, history);
  for (U64 set = b.black_piece[KNIGHT]; set; set &= set - 1) {
    const int s = lowest_square(set);
    put_quiet_set(list, n, s, knight_attack[s] & empty, KNIGHT, history);
  }
  for (U64 set = b.black_piece[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    // Pushes from 8..15 promote and were added by the capture generator. Leaving here for s below
    // 16 also keeps s - 8 from going negative.
    if (s < 16 || (occ & square_bit[s - 8])) continue;
    // Lowest target first: the double step precedes the single step.
    if (s >= 48 && s < 56 && !(occ & square_bit[s - 16]))
      put_move(list, n, pack_move(0, MOVE_QUIET, s, s - 16, PAWN), history[PAWN][s - 16]);
    // The blocked-pawn test above covers both steps, so the double step needs only its own target
    // checked. A pawn set on rank 8 gets just this single step.
    put_move(list, n, pack_move(0, MOVE_QUIET, s, s - 8, PAWN), history[PAWN][s - 8]);
  }
  list.end_list = static_cast<uint8_t>(n);
}


namespace {

// Code of the nearest piece on a ray if it is an enemy slider of one of two kinds, else 0.
inline uint8_t slider_up(U64 ray, const Bitboard& b, U64 enemy, const uint8_t (&name)[64], uint8_t kind) {
  // Blockers include both sides' pieces, so a nearer piece shields whatever stands behind it.
  // Looking north from 4 with pieces on 20 and 60, only 20 is examined; a friendly pawn there
  // gives 0 even with an enemy rook on 60.
  const U64 blockers = ray & b.all_piece;
  // An empty set has no lowest square, so this exit must come before the bit search.
  if (!blockers) return 0;
  const int s = lowest_square(blockers);
  if (!(enemy & square_bit[s])) return 0;
  const uint8_t code = name[s];
  // Callers pass ROOK for straight rays and BISHOP for diagonals; a queen counts on both.
  return (code == kind || code == QUEEN) ? code : 0;
}

// The counterpart for rays on which square numbers fall: the nearest piece is the highest one, so
// looking south from 60 with pieces on 44 and 4 it examines 44.
inline uint8_t slider_down(U64 ray, const Bitboard& b, U64 enemy, const uint8_t (&name)[64], uint8_t kind) {
  const U64 blockers = ray & b.all_piece;
  if (!blockers) return 0;
  const int s = highest_square(blockers);
  if (!(enemy & square_bit[s])) return 0;
  const uint8_t code = name[s];
  return (code == kind || code == QUEEN) ? code : 0;
}

// Expects targets already masked to enemy squares; the name table then tells which kind of piece
// stands on each. Stops at the first match.
inline bool leaper_on(U64 targets, const uint8_t (&name)[64], uint8_t kind) {
  while (targets) {
    if (name[lowest_square(targets)] == kind) return true;
    targets &= targets - 1;
  }
  return false;
}

// Rays, knights and king around k, in the fixed test order; pawns are left to the caller.
inline uint8_t pieces_attack(int k, const Bitboard& b, U64 enemy, const uint8_t (&name)[64]) {
  // Returns the first attacker found, not the strongest and not a count: with a rook to the north
  // and a knight both attacking, the answer is ROOK. A change of test order would change the code
  // reported for double checks.
  uint8_t code;
  if ((code = slider_up(ray_N[k], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_W[k], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_S[k], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_E[k], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_NE[k], b, enemy, name, BISHOP))) return code;
  if ((code = slider_up(ray_NW[k], b, enemy, name, BISHOP))) return code;
  if ((code = slider_down(ray_SW[k], b, enemy, name, BISHOP))) return code;
  if ((code = slider_down(ray_SE[k], b, enemy, name, BISHOP))) return code;
  // Knight and king moves are symmetric, so the squares reached from k are also those from which
  // such a piece reaches k.
  if (leaper_on(knight_attack[k] & enemy, name, KNIGHT)) return KNIGHT;
  // Adjacent kings can occur, because the generators let a king step next to the other one; this
  // test exposes such a move.
  if (leaper_on(king_attack[k] & enemy, name, KING)) return KING;
  return 0;
}

}  // namespace

// Gives the code of a black piece attacking the white king, or 0 when there is none or no white
// king is on the board. The result works as a truth value and as the attacker's kind.
uint8_t king_check_white(const Bitboard& b) {
  if (!b.white_piece[KING]) return 0;
  const int k = lowest_square(b.white_piece[KING]);
  const uint8_t(&name)[64] = b.black_name_from_coord;
  const uint8_t code = pieces_attack(k, b, b.all_black_piece, name);
  if (code) return code;
  // A king on rank 8 has no pawn squares above it.
  if (k <= 55) {
    // Black pawns capture downwards, so they attack from k + 7 and k + 9. The file tests stop
    // wraps: from 8, k + 7 would be 15 on the same rank. They also keep the index on the board,
    // since k = 55 skips k + 9 = 64.
    if ((k & 7) != 0 && name[k + 7] == PAWN) return PAWN;
    if ((k & 7) != 7 && name[k + 9] == PAWN) return PAWN;
  }
  return 0;
}

// The black king's counterpart, reading white's sets and name table; a missing king gives 0.
uint8_t king_check_black(const Bitboard& b) {
  if (!b.black_piece[KING]) return 0;
  const int k = lowest_square(b.black_piece[KING]);
  const uint8_t(&name)[64] = b.white_name_from_coord;
  const uint8_t code = pieces_attack(k, b, b.all_white_piece, name);
  if (code) return code;
  // Below 14 the pawn squares would leave the board (k - 9 stays >= 5).
  if (k >= 14) {
    // White pawns attack upwards, so a king on 60 is checked from 53 and 51. The file tests stop
    // wraps such as 16 - 9 = 7, which is on the far side of the board.
    if ((k & 7) != 7 && name[k - 7] == PAWN) return PAWN;
    if ((k & 7) != 0 && name[k - 9] == PAWN) return PAWN;
  }
  return 0;
}

// Serves white's castling test on c1..g1 and returns an attacker's code or 0. The king on e1 can
// hide a rook from f1 or d1, but a rook in line behind it attacks e1 itself, which the castling
// code also tests.
uint8_t square_attacked_by_black(int s, const Bitboard& b) {
  const U64 enemy = b.all_black_piece;
  const uint8_t(&name)[64] = b.black_name_from_coord;
  uint8_t code;
  // From rank 1 the southward rays are empty.
  if ((code = slider_up(ray_N[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_W[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_E[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_NE[s], b, enemy, name, BISHOP))) return code;
  if ((code = slider_up(ray_NW[s], b, enemy, name, BISHOP))) return code;
  // Leapers are looked up from the tested square outwards; what stands on that square plays no
  // part.
  if (leaper_on(knight_attack[s] & enemy, name, KNIGHT)) return KNIGHT;
  if (leaper_on(king_attack[s] & enemy, name, KING)) return KING;
  // No file guard: exact for c1..g1, and in bounds for any square below 55.
  if (name[s + 7] == PAWN || name[s + 9] == PAWN) return PAWN;
  return 0;
}

// Serves black's castling test on c8..g8, with the rays turned downwards and white's pieces as
// attackers.
uint8_t square_attacked_by_white(int s, const Bitboard& b) {
  const U64 enemy = b.all_white_piece;
  const uint8_t(&name)[64] = b.white_name_from_coord;
  uint8_t code;
  // From rank 8 the northward rays are empty.
  if ((code = slider_down(ray_W[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_S[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_up(ray_E[s], b, enemy, name, ROOK))) return code;
  if ((code = slider_down(ray_SW[s], b, enemy, name, BISHOP))) return code;
  if ((code = slider_down(ray_SE[s], b, enemy, name, BISHOP))) return code;
  if (leaper_on(knight_attack[s] & enemy, name, KNIGHT)) return KNIGHT;
  if (leaper_on(king_attack[s] & enemy, name, KING)) return KING;
  // Without a file test this is exact for c8..g8: 58 looks at 51 and 49, 62 at 55 and 53. The
  // square must be at least 9 for both indexes to stay in the table.
  if (name[s - 7] == PAWN || name[s - 9] == PAWN) return PAWN;
  return 0;
}
// Make and unmake by XOR on the sets: every change is its own inverse, so unmake replays
// the same toggles (castling in reverse order, which keeps even a FEN's king standing on
// its rook square exact). Only the undo record's fields need saving.



namespace {

// Saves what the move itself cannot give back: the en-passant fields and all four castling rights,
// both sides' because capturing a rook can end the opponent's right. Must run before make changes
// any of them.
inline void save_undo(Undo& u, const Bitboard& b) {
  u.taking_passage_yes = b.taking_passage_yes;
  u.taking_passage_x = b.taking_passage_x;
  u.taking_passage_y = b.taking_passage_y;
  u.castling_Q = b.castling_Q;
  u.castling_K = b.castling_K;
  u.castling_q = b.castling_q;
  u.castling_k = b.castling_k;
}

// Plain overwriting is enough, because each ply has its own record.
inline void restore_undo(const Undo& u, Bitboard& b) {
  b.taking_passage_yes = u.taking_passage_yes;
  b.taking_passage_x = u.taking_passage_x;
  b.taking_passage_y = u.taking_passage_y;
  b.castling_Q = u.castling_Q;
  b.castling_K = u.castling_K;
  b.castling_q = u.castling_q;
  b.castling_k = u.castling_k;
}

// Moves a piece of one side between two squares (either direction: XOR on the sets).
inline void shift_piece(U64& all, U64 (&piece)[7], uint8_t (&name)[64], unsigned code, int from, int to) {
  // Needs the piece on from and this side's to square empty, since XOR flips bits rather than
  // setting them. Moving 12 to 28 flips both bits, and calling with the squares swapped flips them
  // back. all_piece is not updated here; the callers rebuild it at the end.
  const U64 both = square_bit[from] | square_bit[to];
  all ^= both;
  piece[code] ^= both;
  name[to] = static_cast<uint8_t>(code);
  name[from] = 0;
}

// Takes a piece off (or puts it back on) a square.
inline void toggle_piece(U64& all, U64 (&piece)[7], unsigned code, int s) {
  // Leaves the name table to the caller, because taking a piece off writes 0 there and putting it
  // back writes its code.
  all ^= square_bit[s];
  piece[code] ^= square_bit[s];
}

// Rook of a castling, a1/h1/a8/h8 to d1/f1/d8/f8 or back; its code travels with it.
inline void shift_rook(U64& all, U64 (&piece)[7], uint8_t (&name)[64], int from, int to) {
  // The code is read from the table and passed by value before shift_piece clears that square.
  shift_piece(all, piece, name, name[from], from, to);
}

}  // namespace

// Plays the list's move at index and keeps the undo record in undo[ply]. unmake_move_white needs
// the same ply and the same move at that index, so the list must not be reordered in between. The
// move is trusted to come from the generators: legality is not checked here.
void make_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  save_undo(undo[ply], b);
  b.colour_move = BLACK;
  // The chance to take in passing lasts for one reply, so every move drops it and only a double
  // step sets it again. The coordinates may stay stale while the flag is 0.
  b.taking_passage_yes = 0;
  switch (k) {
    case MOVE_QUIET:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      // Sixteen squares is a double step. For 12 to 28 this stores x 4 and y (12 + 8) / 8 = 2, the
      // square passed over, which black's capture generator turns back into 20.
      if (p == PAWN && t - f == 16) {
        b.taking_passage_yes = 1;
        b.taking_passage_x = static_cast<uint8_t>(f % 8);
        b.taking_passage_y = static_cast<uint8_t>((f + 8) / 8);
      }
      break;
    case MOVE_CAPTURE:
      // The victim leaves its side's sets, material and name table; a name left behind would make
      // later lookups see a black piece on a square white now holds.
      toggle_piece(b.all_black_piece, b.black_piece, x, t);
      b.value_black_material = static_cast<uint16_t>(b.value_black_material - material_value[x]);
      b.black_name_from_coord[t] = 0;
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      break;
    case MOVE_CASTLING_Q:
      // The king moves by the squares in the move, while the rook's two squares are fixed by the
      // castling kind.
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      shift_rook(b.all_white_piece, b.white_piece, b.white_name_from_coord, SQ_A1, SQ_D1);
      break;
    case MOVE_CASTLING_K:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      shift_rook(b.all_white_piece, b.white_piece, b.white_name_from_coord, SQ_H1, SQ_F1);
      break;
    case MOVE_TAKING_PASSAGE:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      // The captured pawn is one rank behind the target: a pawn going from 36 to 43 removes the
      // one on 35.
      toggle_piece(b.all_black_piece, b.black_piece, PAWN, t - 8);
      b.value_black_material = static_cast<uint16_t>(b.value_black_material - material_value[PAWN]);
      b.black_name_from_coord[t - 8] = 0;
      break;
    default: {  // promotions 12..15 and 22..25
      const unsigned np = promotion_piece(k);
      // Only kinds 22..25 have a victim to remove; for 12..15 the target was empty and the
      // captured code is 0.
      if (k >= MOVE_CAPTURE_PROMOTION) {
        toggle_piece(b.all_black_piece, b.black_piece, x, t);
        b.value_black_material = static_cast<uint16_t>(b.value_black_material - material_value[x]);
        b.black_name_from_coord[t] = 0;
      }
      // shift_piece does not fit here because the piece changes code: the pawn set loses f and the
      // new piece's set gains t.
      b.white_piece[PAWN] ^= square_bit[f];
      b.white_piece[np] ^= square_bit[t];
      b.all_white_piece ^= square_bit[f] | square_bit[t];
      b.white_name_from_coord[t] = static_cast<uint8_t>(np);
      b.white_name_from_coord[f] = 0;
      // The side gains the difference, the new piece's value less that of the pawn it gave up.
      b.value_white_material =
          static_cast<uint16_t>(b.value_white_material + material_value[np] - material_value[PAWN]);
      break;
    }
  }
  // Castling passes through here as a king move and so drops both rights too. A rook drops only
  // the right of the corner it leaves; clearing a right that is already gone changes nothing.
  if (p == KING) {
    b.castling_Q = b.castling_K = 0;
  } else if (p == ROOK) {
    if (f == SQ_A1) b.castling_Q = 0;
    if (f == SQ_H1) b.castling_K = 0;
  }
  // Only capture kinds carry a rook victim.
  if (x == ROOK) {
    // Taking a rook in its corner ends black's right on that side, also when a promoting pawn does
    // the taking.
    if (t == SQ_A8) b.castling_q = 0;
    if (t == SQ_H8) b.castling_k = 0;
  }
  // Rebuilt from the two sides instead of toggled, so one line serves every kind of move.
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

// Black's counterpart of make_move_white, with the same rule that unmake gets the same ply and an
// unchanged list entry.
void make_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  save_undo(undo[ply], b);
  b.colour_move = WHITE;
  b.taking_passage_yes = 0;
  switch (k) {
    case MOVE_QUIET:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      // For 52 to 36 this stores x 4 and y (52 - 8) / 8 = 5, which white's generator turns into
      // 44, the square passed over.
      if (p == PAWN && f - t == 16) {
        b.taking_passage_yes = 1;
        b.taking_passage_x = static_cast<uint8_t>(f % 8);
        b.taking_passage_y = static_cast<uint8_t>((f - 8) / 8);
      }
      break;
    case MOVE_CAPTURE:
      toggle_piece(b.all_white_piece, b.white_piece, x, t);
      b.value_white_material = static_cast<uint16_t>(b.value_white_material - material_value[x]);
      b.white_name_from_coord[t] = 0;
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      break;
    case MOVE_CASTLING_Q:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_A8, SQ_D8);
      break;
    case MOVE_CASTLING_K:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_H8, SQ_F8);
      break;
    case MOVE_TAKING_PASSAGE:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      // Black moves down, so the captured pawn is one rank above the target: 28 to 19 removes the
      // one on 27.
      toggle_piece(b.all_white_piece, b.white_piece, PAWN, t + 8);
      b.value_white_material = static_cast<uint16_t>(b.value_white_material - material_value[PAWN]);
      b.white_name_from_coord[t + 8] = 0;
      break;
    default: {  // promotions 12..15 and 22..25
      const unsigned np = promotion_piece(k);
      // The white victim is taken off before the new piece is entered; the two sides have separate
      // sets and names, so neither step disturbs the other.
      if (k >= MOVE_CAPTURE_PROMOTION) {
        toggle_piece(b.all_white_piece, b.white_piece, x, t);
        b.value_white_material = static_cast<uint16_t>(b.value_white_material - material_value[x]);
        b.white_name_from_coord[t] = 0;
      }
      b.black_piece[PAWN] ^= square_bit[f];
      b.black_piece[np] ^= square_bit[t];
      b.all_black_piece ^= square_bit[f] | square_bit[t];
      b.black_name_from_coord[t] = static_cast<uint8_t>(np);
      b.black_name_from_coord[f] = 0;
      b.value_black_material =
          static_cast<uint16_t>(b.value_black_material + material_value[np] - material_value[PAWN]);
      break;
    }
  }
  if (p == KING) {
    b.castling_q = b.castling_k = 0;
  } else if (p == ROOK) {
    if (f == SQ_A8) b.castling_q = 0;
    if (f == SQ_H8) b.castling_k = 0;
  }
  if (x == ROOK) {
    // Here the rook lost is white's, so the white rights go. An undo record that held only the
    // mover's rights could not bring them back.
    if (t == SQ_A1) b.castling_Q = 0;
    if (t == SQ_H1) b.castling_K = 0;
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

// Expects the board just as make_move_white left it, with any later moves already undone. The
// captured piece is known only from the move, since its name was erased.
void unmake_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  b.colour_move = WHITE;
  restore_undo(undo[ply], b);
  switch (k) {
    case MOVE_QUIET:
      // The squares are passed in reverse, t to f, so the piece returns and t is emptied.
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, t, f);
      break;
    case MOVE_CAPTURE:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, t, f);
      toggle_piece(b.all_black_piece, b.black_piece, x, t);
      b.value_black_material = static_cast<uint16_t>(b.value_black_material + material_value[x]);
      // The sets come back by toggling, but the name has to be written again from the captured
      // code.
      b.black_name_from_coord[t] = static_cast<uint8_t>(x);
      break;
    case MOVE_CASTLING_Q:
      // The rook goes first because shift_rook reads its code from the table. Were the king's
      // starting square d1, putting the king back first would overwrite the rook's name there, and
      // a king would be shifted to a1.
      shift_rook(b.all_white_piece, b.white_piece, b.white_name_from_coord, SQ_D1, SQ_A1);
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, t, f);
      break;
    case MOVE_CASTLING_K:
      shift_rook(b.all_white_piece, b.white_piece, b.white_name_from_coord, SQ_F1, SQ_H1);
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, t, f);
      break;
    case MOVE_TAKING_PASSAGE:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, t, f);
      toggle_piece(b.all_black_piece, b.black_piece, PAWN, t - 8);
      b.value_black_material = static_cast<uint16_t>(b.value_black_material + material_value[PAWN]);
      b.black_name_from_coord[t - 8] = PAWN;
      break;
    default: {
      const unsigned np = promotion_piece(k);
      // The same two toggles as in make: the pawn reappears on f and the new piece leaves t. The
      // name on f must be written as PAWN, because the mover did not keep its own code.
      b.white_piece[PAWN] ^= square_bit[f];
      b.white_piece[np] ^= square_bit[t];
      b.all_white_piece ^= square_bit[f] | square_bit[t];
      b.white_name_from_coord[f] = PAWN;
      b.white_name_from_coord[t] = 0;
      b.value_white_material =
          static_cast<uint16_t>(b.value_white_material - material_value[np] + material_value[PAWN]);
      // Puts the victim back on t in black's tables; white's name for t was cleared above.
      if (k >= MOVE_CAPTURE_PROMOTION) {
        toggle_piece(b.all_black_piece, b.black_piece, x, t);
        b.value_black_material = static_cast<uint16_t>(b.value_black_material + material_value[x]);
        b.black_name_from_coord[t] = static_cast<uint8_t>(x);
      }
      break;
    }
  }
  // Both side sets are final by now, whichever case ran.
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

// Undoes make_move_black under the same conditions: same ply, same list entry, later moves already
// taken back.
void unmake_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  b.colour_move = BLACK;
  restore_undo(undo[ply], b);
  switch (k) {
    case MOVE_QUIET:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      break;
    case MOVE_CAPTURE:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      toggle_piece(b.all_white_piece, b.white_piece, x, t);
      b.value_white_material = static_cast<uint16_t>(b.value_white_material + material_value[x]);
      b.white_name_from_coord[t] = static_cast<uint8_t>(x);
      break;
    case MOVE_CASTLING_Q:
      // Rook before king here too, for the same reason as on white's side.
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_D8, SQ_A8);
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      break;
    case MOVE_CASTLING_K:
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_F8, SQ_H8);
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      break;
    case MOVE_TAKING_PASSAGE:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      // The white pawn returns to t + 8, the square it was taken from, and not to the target.
      toggle_piece(b.all_white_piece, b.white_piece, PAWN, t + 8);
      b.value_white_material = static_cast<uint16_t>(b.value_white_material + material_value[PAWN]);
      b.white_name_from_coord[t + 8] = PAWN;
      break;
    default: {
      const unsigned np = promotion_piece(k);
      b.black_piece[PAWN] ^= square_bit[f];
      b.black_piece[np] ^= square_bit[t];
      b.all_black_piece ^= square_bit[f] | square_bit[t];
      b.black_name_from_coord[f] = PAWN;
      b.black_name_from_coord[t] = 0;
      b.value_black_material =
          static_cast<uint16_t>(b.value_black_material - material_value[np] + material_value[PAWN]);
      // Only the capturing kinds restore a piece and its material; a plain promotion leaves t
      // empty.
      if (k >= MOVE_CAPTURE_PROMOTION) {
        toggle_piece(b.all_white_piece, b.white_piece, x, t);
        b.value_white_material = static_cast<uint16_t>(b.value_white_material + material_value[x]);
        b.white_name_from_coord[t] = static_cast<uint8_t>(x);
      }
      break;
    }
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

// Exchange sort, killers placed behind the first capture, hash move to the front.
namespace {
// Moves and scores are parallel arrays, so both are swapped; otherwise a score would belong to the
// wrong move.
void exchange(Move_List& list, int i, int j) {
  Move m = list.moves[i];
  list.moves[i] = list.moves[j];
  list.moves[j] = m;
  int32_t s = list.scores[i];
  list.scores[i] = list.scores[j];
  list.scores[j] = s;
}
// Zero stands for no killer. The search starts at the wanted index, so a move already placed ahead
// of it stays there, and a killer absent from this list changes nothing.
void place_killer(Move_List& list, Move killer, int at) {
  if (killer == 0) return;
  for (int k = at; k < list.end_list; ++k) {
    if (list.moves[k] == killer) {
      move_to_index(list, k, at);
      return;
    }
  }
}
}  // namespace

// Brings the highest score in i..end-1 to index i. Scores 10, 30, 20, 40 become 30, 10, 20, 40 and
// then 40, 10, 20, 30. The comparison is strict, but an exchange can still carry a move past one
// of equal score: this is not a stable sort.
void sort_step(Move_List& list, int i, int end) {
  for (int j = i + 1; j < end; ++j)
    if (list.scores[i] < list.scores[j]) exchange(list, i, j);
}

void sort_section(Move_List& list, int first, int end) {
  // The last index needs no step, and a section of zero or one move runs none. The qualifier pins
  // the call to this namespace's version, since lookup by argument type would also search the
  // namespace of Move_List.
  for (int i = first; i < end - 1; ++i) reference::sort_step(list, i, end);
}

// Captures and quiet moves are sorted apart, so no quiet score can lift a move over a capture.
// Killers follow and the hash move comes last, which lets it take the front from everything. With
// captures A, B, quiets C, D and killers D, C the order becomes A, D, C, B; hash move B then goes
// first.
void order_moves(Move_List& list, Move killer1, Move killer2, bool hash_hit, Move hash_move) {
  reference::sort_section(list, 0, list.end_captures);
  reference::sort_section(list, list.end_captures, list.end_list);
  // A first capture with a score of 0 or more keeps index 0 and the killers go behind it;
  // otherwise they start at the front. The count is tested first, as without captures scores[0] is
  // not a capture's score.
  const int start = (list.end_captures > 0 && list.scores[0] >= 0) ? 1 : 0;
  place_killer(list, killer1, start);
  // Uses the next index even when the first killer was not found. If both killers are the same
  // move, it already stands before this index and is not moved again.
  place_killer(list, killer2, start + 1);
  if (!hash_hit) return;
  for (int i = 0; i < list.end_list; ++i)
    if (list.moves[i] == hash_move) {
      // Returning at once matters, since the list has just been rearranged under the loop. A hash
      // move that is not in the list leaves the order as it is.
      move_to_index(list, i, 0);
      return;
    }
}

}  // namespace reference
