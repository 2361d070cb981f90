/*
 * Builds a position's 64-bit key as an XOR of terms for pieces on squares, side to move, castling
 * rights and en passant. The table is drawn first; compute_hash_key then builds a key from zero,
 * while update_hash_key swaps only the terms a move changed. Both must use the same terms, or the
 * running key drifts from a full rebuild.
 */
#include "board/zobrist.h"

#include "board/key_random.h"
#include "board/tables.h"

U64 zobrist_keys[2][7][64];

void init_zobrist_keys() {
  // Unseeded on purpose: every run draws the same keys (31-bit glibc rand on Linux and in the
  // browser, 15-bit on Windows).
  for (int colour = 0; colour < 2; ++colour)
    for (int piece = 1; piece <= 6; ++piece)
      for (int s = 0; s < 64; ++s) {
        // Separate statements fix the order of the draws, which operands of one expression would
        // not. With 15-bit draws r4 ends at bit 61, so r5 supplies bits 62 and 63.
        const U64 r1 = static_cast<U64>(key_random());
        const U64 r2 = static_cast<U64>(key_random());
        const U64 r3 = static_cast<U64>(key_random());
        const U64 r4 = static_cast<U64>(key_random());
        const U64 r5 = static_cast<U64>(key_random());
        zobrist_keys[colour][piece][s] = r1 ^ (r2 << 15) ^ (r3 << 31) ^ (r4 << 47) ^ (r5 << 59);
      }
}

void compute_hash_key(Bitboard& b) {
  U64 key = 0;
  for (int s = 0; s < 64; ++s) {
    if (b.white_name_from_coord[s]) key ^= zobrist_keys[WHITE][b.white_name_from_coord[s]][s];
    if (b.black_name_from_coord[s]) key ^= zobrist_keys[BLACK][b.black_name_from_coord[s]][s];
  }
  if (b.colour_move == WHITE) key ^= ZOBRIST_WHITE_MOVE;
  if (b.castling_Q) key ^= ZOBRIST_CASTLING_Q;
  if (b.castling_K) key ^= ZOBRIST_CASTLING_K;
  if (b.castling_q) key ^= ZOBRIST_CASTLING_q;
  if (b.castling_k) key ^= ZOBRIST_CASTLING_k;
  if (b.taking_passage_yes) key ^= taking_passage_term(b.taking_passage_x, b.taking_passage_y);
  b.hash_key = key;
}

void update_hash_key(Bitboard& b, uint8_t colour, Move move, const Undo& undo) {
  const unsigned c = colour, o = other_colour(colour);
  const unsigned x = move_captured(move), k = move_kind(move), f = move_from(move), t = move_to(move),
                 p = move_piece(move);
  const U64(&K)[2][7][64] = zobrist_keys;
  // hash_key still describes the position before the move, while the flags in b are already the
  // new ones.
  U64 key = b.hash_key ^ K[c][p][f];
  switch (k) {
    case MOVE_QUIET:
      key ^= K[c][p][t];
      break;
    case MOVE_CAPTURE:
      key ^= K[c][p][t] ^ K[o][x][t];
      break;
    case MOVE_CASTLING_Q:
      key ^= K[c][KING][t];
      key ^= c == WHITE ? K[WHITE][ROOK][SQ_A1] ^ K[WHITE][ROOK][SQ_D1]
                        : K[BLACK][ROOK][SQ_A8] ^ K[BLACK][ROOK][SQ_D8];
      break;
    case MOVE_CASTLING_K:
      key ^= K[c][KING][t];
      key ^= c == WHITE ? K[WHITE][ROOK][SQ_H1] ^ K[WHITE][ROOK][SQ_F1]
                        : K[BLACK][ROOK][SQ_H8] ^ K[BLACK][ROOK][SQ_F8];
      break;
    case MOVE_TAKING_PASSAGE:
      key ^= K[c][PAWN][t];
      // The captured pawn is not on the target square: white taking on d6 (43) removes the pawn on
      // d5 (35).
      key ^= c == WHITE ? K[BLACK][x][t - 8] : K[WHITE][x][t + 8];
      break;
    default:
      key ^= K[c][promotion_piece(k)][t];
      if (k >= MOVE_CAPTURE_PROMOTION) key ^= K[o][x][t];
      break;
  }
  // Only white to move carries this term, so one XOR flips the side either way.
  key ^= ZOBRIST_WHITE_MOVE;
  // A move can only clear rights, so a changed flag means its constant goes out.
  if (b.castling_Q != undo.castling_Q) key ^= ZOBRIST_CASTLING_Q;
  if (b.castling_K != undo.castling_K) key ^= ZOBRIST_CASTLING_K;
  if (b.castling_q != undo.castling_q) key ^= ZOBRIST_CASTLING_q;
  if (b.castling_k != undo.castling_k) key ^= ZOBRIST_CASTLING_k;
  // The old term goes out by the undo record's coordinates, since b holds the new ones.
  if (undo.taking_passage_yes) key ^= taking_passage_term(undo.taking_passage_x, undo.taking_passage_y);
  if (b.taking_passage_yes) key ^= taking_passage_term(b.taking_passage_x, b.taking_passage_y);
  b.hash_key = key;
}
