// The straightforward evaluation, one plain loop per term: the reference of the differential test.
#include "board/bits.h"
#include "eval_reference.h"
#include "eval/eval_tables.h"

namespace {

constexpr int ENDGAME_MATERIAL = 1800;
constexpr int SHIELD_PENALTY = 20;
constexpr int TRAPPED_ROOK = 50;
constexpr int FREE_FILE = 10;
constexpr int DOUBLED_PAWNS = 10;

// Widens to 64 bits before shifting, so squares above 31 work too.
constexpr U64 bit(int s) { return U64(1) << s; }

// Shield squares off the board hold no pawn; the exempt square beside a corner king is skipped.
int white_shield_penalty(const Bitboard& b, int K) {
  // With the king on g1 (6) the offsets 7, 8 and 9 give 13, 14 and 15, that is f2, g2 and h2. Each
  // one without a white pawn costs 20, so a bare king there pays 60.
  int penalty = 0;
  for (int d = 7; d <= 9; ++d) {
    if ((d == 7 && K == 0) || (d == 9 && K == 7)) continue;
    int s = K + d;
    // The range test has to come first: it keeps a king on the last rank from indexing past the 64
    // squares.
    if (s >= 64 || b.white_name_from_coord[s] != PAWN) penalty += SHIELD_PENALTY;
  }
  return penalty;
}

// Mirror of the white version, counting downwards: g8 (62) looks at h7, g7 and f7. The result is
// again a positive cost, which the caller adds to the score because it hurts black.
int black_shield_penalty(const Bitboard& b, int k) {
  int penalty = 0;
  for (int d = 7; d <= 9; ++d) {
    if ((d == 7 && k == 63) || (d == 9 && k == 56)) continue;
    int s = k - d;
    if (s < 0 || b.black_name_from_coord[s] != PAWN) penalty += SHIELD_PENALTY;
  }
  return penalty;
}

// A king castled short or long with its rook still in the corner behind it.
int white_trapped_rook(const Bitboard& b, int K) {
  // The result is already signed from white's side, negative here and positive in the black twin,
  // so the caller adds both.
  U64 rooks = b.white_piece[ROOK];
  if ((rooks & (bit(6) | bit(7))) && (K == 5 || K == 6)) return -TRAPPED_ROOK;
  if ((rooks & (bit(0) | bit(1))) && (K >= 1 && K <= 3)) return -TRAPPED_ROOK;
  return 0;
}

int black_trapped_rook(const Bitboard& b, int k) {
  U64 rooks = b.black_piece[ROOK];
  if ((rooks & (bit(62) | bit(63))) && (k == 61 || k == 62)) return TRAPPED_ROOK;
  if ((rooks & (bit(56) | bit(57))) && (k >= 57 && k <= 59)) return TRAPPED_ROOK;
  return 0;
}

// The enemy's material is tested first, so in an endgame the king's square no longer matters.
// Otherwise a1 to c1 pick the queen-side table, g1 and h1 the king-side one, and any other square
// the centre one.
const Square_Table& white_pawn_table(const Bitboard& b, int K) {
  if (b.value_black_material <= ENDGAME_MATERIAL) return white_pawn_end;
  if (K <= 2) return white_pawn_qside;
  if (K == 6 || K == 7) return white_pawn_kside;
  return white_pawn_centre;
}

const Square_Table& black_pawn_table(const Bitboard& b, int k) {
  if (b.value_white_material <= ENDGAME_MATERIAL) return black_pawn_end;
  if (k >= 56 && k <= 58) return black_pawn_qside;
  if (k == 62 || k == 63) return black_pawn_kside;
  return black_pawn_centre;
}

// Squares a rook reaches along its file, up to and including the first piece each way,
// less the squares of its own side.
int rook_file_reach(const Bitboard& b, int s, U64 own) {
  // A ray leaves out its own start square, so XOR with the ray of the nearest piece cuts what lies
  // beyond and keeps the piece itself. A rook on e2 with the first piece on e5 has e3 to e8 less
  // e6 to e8, leaving e3, e4 and e5; the final mask drops e5 if that piece is its own.
  U64 up = file_ray_up[s];
  if (b.all_piece & up) up ^= file_ray_up[lowest_square(b.all_piece & up)];
  // Downwards the nearest piece is the highest one in the ray, hence the other bit scan.
  U64 down = file_ray_down[s];
  if (b.all_piece & down) down ^= file_ray_down[highest_square(b.all_piece & down)];
  return pop_count((up | down) & ~own);
}

}  // namespace

// Positive scores favour white: each white term is added and its black counterpart subtracted. The
// kings are located first because the pawn-table choice needs their squares, and the doubled-pawn
// term needs the per-file counts that the pawn loops fill in.
int32_t reference_positional_value(const Bitboard& b) {
  int32_t score = 0;
  // A missing king counts as standing on a1 for the pawn-table choice.
  int K = 0, k = 0;

  if (b.white_piece[KING]) {
    K = lowest_square(b.white_piece[KING]);
    // Black's material decides whether the white king is in an endgame. Once it is, only the king
    // table counts, with no shield or trapped-rook term.
    if (b.value_black_material <= ENDGAME_MATERIAL)
      score = white_king_end[K];
    else
      score = white_trapped_rook(b, K) + white_king_middle[K] - white_shield_penalty(b, K);
  }

  if (b.black_piece[KING]) {
    k = lowest_square(b.black_piece[KING]);
    if (b.value_white_material <= ENDGAME_MATERIAL)
      score -= black_king_end[k];
    else
      score += black_trapped_rook(b, k) - black_king_middle[k] + black_shield_penalty(b, k);
  }

  uint8_t white_file_pawns[8] = {0};
  uint8_t black_file_pawns[8] = {0};

  const Square_Table& white_pawn_square = white_pawn_table(b, K);
  const U64 black_pawns = b.black_piece[PAWN];
  // Clearing the lowest set bit each round visits every pawn once; the loop works on a copy, so
  // the board stays unchanged.
  for (U64 set = b.white_piece[PAWN]; set; set &= set - 1) {
    int s = lowest_square(set);
    int f = s & 7;
    score += white_pawn_square[s];
    // Only black pawns ahead on the file block it; a white pawn in front does not.
    if (!(file_ray_up[s] & black_pawns)) {
      score += FREE_FILE;
      // A missing neighbour file counts as free but earns nothing.
      int free_files = (f == 0 || f == 7) ? 1 : 0;
      // The neighbour's ray starts one rank above the pawn, so a black pawn right beside it does
      // not count. These bonuses are reached only when the pawn's own file is free.
      if (f < 7 && !(file_ray_up[s + 1] & black_pawns)) {
        score += FREE_FILE;
        ++free_files;
      }
      if (f > 0 && !(file_ray_up[s - 1] & black_pawns)) {
        score += FREE_FILE;
        ++free_files;
      }
      // A pawn on e5 with three free files earns 30 plus its passed-pawn entry. One on a5 starts
      // with the count at 1, so a free b-file brings it to 2: it earns 20 plus the entry.
      if (free_files == 2) score += white_passed_pawn[s];
    }
    ++white_file_pawns[f];
  }

  // Without a black king k is still 0, which matches neither wing of the eighth rank, so outside
  // an endgame the centre table is used.
  const Square_Table& black_pawn_square = black_pawn_table(b, k);
  const U64 white_pawns = b.white_piece[PAWN];
  for (U64 set = b.black_piece[PAWN]; set; set &= set - 1) {
    int s = lowest_square(set);
    int f = s & 7;
    score -= black_pawn_square[s];
    // Black pawns advance towards rank 1, so the downward rays are the ones that must hold no
    // white pawn.
    if (!(file_ray_down[s] & white_pawns)) {
      score -= FREE_FILE;
      int free_files = (f == 0 || f == 7) ? 1 : 0;
      if (f < 7 && !(file_ray_down[s + 1] & white_pawns)) {
        score -= FREE_FILE;
        ++free_files;
      }
      if (f > 0 && !(file_ray_down[s - 1] & white_pawns)) {
        score -= FREE_FILE;
        ++free_files;
      }
      if (free_files == 2) score -= black_passed_pawn[s];
    }
    ++black_file_pawns[f];
  }

  // One penalty per file, however many pawns stand on it.
  for (int f = 0; f < 8; ++f) {
    if (white_file_pawns[f] >= 2) score -= DOUBLED_PAWNS;
    if (black_file_pawns[f] >= 2) score += DOUBLED_PAWNS;
  }

  // A rook has no square table here: it scores one point per square reached along its file,
  // captures included, and nothing for its rank.
  for (U64 set = b.white_piece[ROOK]; set; set &= set - 1)
    score += rook_file_reach(b, lowest_square(set), b.all_white_piece);
  for (U64 set = b.white_piece[BISHOP]; set; set &= set - 1) score += white_bishop_square[lowest_square(set)];
  for (U64 set = b.white_piece[KNIGHT]; set; set &= set - 1) score += white_knight_square[lowest_square(set)];

  for (U64 set = b.black_piece[ROOK]; set; set &= set - 1)
    score -= rook_file_reach(b, lowest_square(set), b.all_black_piece);
  for (U64 set = b.black_piece[BISHOP]; set; set &= set - 1) score -= black_bishop_square[lowest_square(set)];
  for (U64 set = b.black_piece[KNIGHT]; set; set &= set - 1) score -= black_knight_square[lowest_square(set)];

  return score;
}
