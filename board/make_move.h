// Make and unmake on the position record. The key is left to the caller.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>

#include "board/bitboard.h"
#include "board/move.h"
#include "board/tables.h"
#include "board/minor_squares.h"

// State saved per ply: what cannot be recomputed from the move word, and the material and
// minor-square sums, cheaper to put back than to take back. The record's sixteen bytes from
// colour_move on (the last two its padding), copied as a whole.
struct Undo {
  uint8_t colour_move;
  uint8_t taking_passage_yes;
  uint8_t taking_passage_x;
  uint8_t taking_passage_y;
  uint8_t castling_Q;
  uint8_t castling_K;
  uint8_t castling_q;
  uint8_t castling_k;
  uint16_t value_white_material;
  uint16_t value_black_material;
  int16_t value_minor_squares;
  uint16_t padding;
};

// A move is made at every ply below MAX_PLY; the spare entries past it are never used.
constexpr int UNDO_STACK_SIZE = MAX_PLY + 5;
static_assert(UNDO_STACK_SIZE > MAX_PLY, "the deepest node makes its moves into undo[MAX_PLY - 1]");
extern Undo undo_stack[UNDO_STACK_SIZE];

// Make and unmake by XOR on the sets: every change is its own inverse, so unmake replays
// the same toggles (castling in reverse order, which keeps even a FEN's king standing on
// its rook square exact); the undo record's fields it copies back. Defined here so that
// every node inlines them.
namespace make_move_parts {

static_assert(offsetof(Bitboard, castling_k) == offsetof(Bitboard, colour_move) + 7 &&
                  offsetof(Bitboard, value_white_material) == offsetof(Bitboard, colour_move) + 8 &&
                  offsetof(Bitboard, value_black_material) == offsetof(Bitboard, colour_move) + 10 &&
                  offsetof(Bitboard, value_minor_squares) == offsetof(Bitboard, colour_move) + 12 &&
                  offsetof(Bitboard, hash_key) >= offsetof(Bitboard, colour_move) + 16 && sizeof(Undo) == 16,
              "the undo record is the record's bytes colour_move..value_minor_squares and padding");

// The sixteen bytes go as two 8-byte loads and stores each way: an unmake's store is read
// back at once by the next make, and a load is forwarded without a stall only from one
// earlier store holding all of it (byte stores read back by a wider load stall; one 16-byte
// vector copy, read in pieces by make and the evaluation, measured slower).
__attribute__((always_inline)) inline void copy_undo_bytes(unsigned char* to, const unsigned char* from) {
  uint64_t low, high;
  std::memcpy(&low, from, 8);
  std::memcpy(&high, from + 8, 8);
  std::memcpy(to, &low, 8);
  std::memcpy(to + 8, &high, 8);
}
__attribute__((always_inline)) inline void save_undo(Undo& u, const Bitboard& b) {
  copy_undo_bytes(reinterpret_cast<unsigned char*>(&u),
                  reinterpret_cast<const unsigned char*>(&b) + offsetof(Bitboard, colour_move));
}

// Puts back the saved bytes, colour_move set to `colour`: in play it already holds it (the
// mover's colour, saved before the move), so the extra store is for odd callers only. The
// sums come back as they were before the move: unmake leaves them alone.
__attribute__((always_inline)) inline void restore_undo(const Undo& u, Bitboard& b, uint8_t colour) {
  copy_undo_bytes(reinterpret_cast<unsigned char*>(&b) + offsetof(Bitboard, colour_move),
                  reinterpret_cast<const unsigned char*>(&u));
  if (b.colour_move != colour) b.colour_move = colour;
}

// The castling rights a move keeps, as a mask on the four right bytes castling_Q, K, q, k
// (in this memory order, little-endian), by piece code * 64 + square: for the mover's piece
// and the square it leaves, and for the captured piece and its square. A king that moves
// takes both rights of its side; a rook leaving or taken on a corner, that corner's right.
// Masks instead of tests: which piece moves is data the branch predictor guesses badly.
constexpr uint32_t right_byte(int i) { return 0xFFu << (8 * i); }
// king_rights: the bytes a moving king clears (none for a table of captured pieces); a rook
// on corner_a or corner_h clears byte right_a or right_h.
constexpr std::array<uint32_t, 448> rights_kept(uint32_t king_rights, int corner_a, int corner_h, int right_a,
                                                int right_h) {
  std::array<uint32_t, 448> t{};
  for (int i = 0; i < 448; ++i) {
    const int code = i >> 6, s = i & 63;
    uint32_t keep = 0xFFFFFFFFu;
    if (code == KING) keep = ~king_rights;
    if (code == ROOK && s == corner_a) keep = ~right_byte(right_a);
    if (code == ROOK && s == corner_h) keep = ~right_byte(right_h);
    t[i] = keep;
  }
  return t;
}
inline constexpr auto white_move_keeps = rights_kept(right_byte(0) | right_byte(1), SQ_A1, SQ_H1, 0, 1);
inline constexpr auto white_taken_keeps = rights_kept(0, SQ_A1, SQ_H1, 0, 1);
inline constexpr auto black_move_keeps = rights_kept(right_byte(2) | right_byte(3), SQ_A8, SQ_H8, 2, 3);
inline constexpr auto black_taken_keeps = rights_kept(0, SQ_A8, SQ_H8, 2, 3);
// Make looks up, by move kind, only the tables whose entry can clear a byte: the mover's for
// quiet moves and castlings (nothing is taken), the taken piece's for promotions (a pawn's
// move entries keep all), both for captures; en passant, a pawn taking a pawn, none.

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "right byte i is bits 8i..8i+7");
static_assert(offsetof(Bitboard, castling_k) == offsetof(Bitboard, castling_Q) + 3, "the rights are four bytes");

__attribute__((always_inline)) inline void keep_rights(Bitboard& b, uint32_t keep) {
  uint32_t rights;
  std::memcpy(&rights, &b.castling_Q, sizeof rights);
  rights &= keep;
  std::memcpy(&b.castling_Q, &rights, sizeof rights);
}

// Moves a piece of one side between two squares (either direction: XOR on the sets).
inline void shift_piece(U64& all, U64 (&piece)[7], uint8_t (&name)[64], unsigned code, int from, int to) {
  const U64 both = square_bit[from] | square_bit[to];
  all ^= both;
  piece[code] ^= both;
  name[to] = static_cast<uint8_t>(code);
  name[from] = 0;
}

// Takes a piece off (or puts it back on) a square.
inline void toggle_piece(U64& all, U64 (&piece)[7], unsigned code, int s) {
  all ^= square_bit[s];
  piece[code] ^= square_bit[s];
}

// Rook of a castling, a1/h1/a8/h8 to d1/f1/d8/f8 or back; its code travels with it.
inline void shift_rook(U64& all, U64 (&piece)[7], uint8_t (&name)[64], int from, int to) {
  shift_piece(all, piece, name, name[from], from, to);
}

}  // namespace make_move_parts

// Plays list.moves[index]; fills undo[ply].
__attribute__((always_inline)) inline void make_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  using namespace make_move_parts;
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  save_undo(undo[ply], b);
  b.colour_move = BLACK;
  b.taking_passage_yes = 0;
  switch (k) {
    case MOVE_QUIET:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      add_minor(b, minor_step_white(p, f, t));
      keep_rights(b, white_move_keeps[(p << 6) | f]);
      if (p == PAWN && t - f == 16) {
        b.taking_passage_yes = 1;
        b.taking_passage_x = static_cast<uint8_t>(f % 8);
        b.taking_passage_y = static_cast<uint8_t>((f + 8) / 8);
      }
      break;
    case MOVE_CAPTURE:
      toggle_piece(b.all_black_piece, b.black_piece, x, t);
      b.value_black_material = static_cast<uint16_t>(b.value_black_material - material_value[x]);
      b.black_name_from_coord[t] = 0;
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      add_minor(b, minor_step_white(p, f, t) - minor_black(x, t));
      keep_rights(b, white_move_keeps[(p << 6) | f] & black_taken_keeps[(x << 6) | t]);
      break;
    case MOVE_CASTLING_Q:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      shift_rook(b.all_white_piece, b.white_piece, b.white_name_from_coord, SQ_A1, SQ_D1);
      keep_rights(b, white_move_keeps[(p << 6) | f]);
      break;
    case MOVE_CASTLING_K:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      shift_rook(b.all_white_piece, b.white_piece, b.white_name_from_coord, SQ_H1, SQ_F1);
      keep_rights(b, white_move_keeps[(p << 6) | f]);
      break;
    case MOVE_TAKING_PASSAGE:  // a pawn takes a pawn: no right changes
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, f, t);
      toggle_piece(b.all_black_piece, b.black_piece, PAWN, t - 8);
      b.value_black_material = static_cast<uint16_t>(b.value_black_material - material_value[PAWN]);
      b.black_name_from_coord[t - 8] = 0;
      break;
    default: {  // promotions 12..15 and 22..25
      const unsigned np = promotion_piece(k);
      if (k >= MOVE_CAPTURE_PROMOTION) {
        toggle_piece(b.all_black_piece, b.black_piece, x, t);
        b.value_black_material = static_cast<uint16_t>(b.value_black_material - material_value[x]);
        b.black_name_from_coord[t] = 0;
      }
      b.white_piece[PAWN] ^= square_bit[f];
      b.white_piece[np] ^= square_bit[t];
      b.all_white_piece ^= square_bit[f] | square_bit[t];
      b.white_name_from_coord[t] = static_cast<uint8_t>(np);
      b.white_name_from_coord[f] = 0;
      add_minor(b, minor_white(np, t) - minor_black(x, t));
      b.value_white_material =
          static_cast<uint16_t>(b.value_white_material + material_value[np] - material_value[PAWN]);
      keep_rights(b, black_taken_keeps[(x << 6) | t]);
      break;
    }
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

__attribute__((always_inline)) inline void make_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  using namespace make_move_parts;
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  save_undo(undo[ply], b);
  b.colour_move = WHITE;
  b.taking_passage_yes = 0;
  switch (k) {
    case MOVE_QUIET:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      add_minor(b, minor_step_black(p, f, t));
      keep_rights(b, black_move_keeps[(p << 6) | f]);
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
      add_minor(b, minor_step_black(p, f, t) - minor_white(x, t));
      keep_rights(b, black_move_keeps[(p << 6) | f] & white_taken_keeps[(x << 6) | t]);
      break;
    case MOVE_CASTLING_Q:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_A8, SQ_D8);
      keep_rights(b, black_move_keeps[(p << 6) | f]);
      break;
    case MOVE_CASTLING_K:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_H8, SQ_F8);
      keep_rights(b, black_move_keeps[(p << 6) | f]);
      break;
    case MOVE_TAKING_PASSAGE:  // a pawn takes a pawn: no right changes
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, f, t);
      toggle_piece(b.all_white_piece, b.white_piece, PAWN, t + 8);
      b.value_white_material = static_cast<uint16_t>(b.value_white_material - material_value[PAWN]);
      b.white_name_from_coord[t + 8] = 0;
      break;
    default: {  // promotions 12..15 and 22..25
      const unsigned np = promotion_piece(k);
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
      add_minor(b, minor_black(np, t) - minor_white(x, t));
      b.value_black_material =
          static_cast<uint16_t>(b.value_black_material + material_value[np] - material_value[PAWN]);
      keep_rights(b, white_taken_keeps[(x << 6) | t]);
      break;
    }
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

// Takes back the same move made at the same ply.
__attribute__((always_inline)) inline void unmake_move_white(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  using namespace make_move_parts;
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  restore_undo(undo[ply], b, WHITE);
  switch (k) {
    case MOVE_QUIET:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, t, f);
      break;
    case MOVE_CAPTURE:
      shift_piece(b.all_white_piece, b.white_piece, b.white_name_from_coord, p, t, f);
      toggle_piece(b.all_black_piece, b.black_piece, x, t);
      b.black_name_from_coord[t] = static_cast<uint8_t>(x);
      break;
    case MOVE_CASTLING_Q:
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
      b.black_name_from_coord[t - 8] = PAWN;
      break;
    default: {
      const unsigned np = promotion_piece(k);
      b.white_piece[PAWN] ^= square_bit[f];
      b.white_piece[np] ^= square_bit[t];
      b.all_white_piece ^= square_bit[f] | square_bit[t];
      b.white_name_from_coord[f] = PAWN;
      b.white_name_from_coord[t] = 0;
      if (k >= MOVE_CAPTURE_PROMOTION) {
        toggle_piece(b.all_black_piece, b.black_piece, x, t);
        b.black_name_from_coord[t] = static_cast<uint8_t>(x);
      }
      break;
    }
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

__attribute__((always_inline)) inline void unmake_move_black(Undo undo[], Bitboard& b, int index, uint8_t ply, const Move_List& list) {
  using namespace make_move_parts;
  const Move m = list.moves[index];
  const unsigned x = move_captured(m), k = move_kind(m), p = move_piece(m);
  const int f = static_cast<int>(move_from(m)), t = static_cast<int>(move_to(m));
  restore_undo(undo[ply], b, BLACK);
  switch (k) {
    case MOVE_QUIET:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      break;
    case MOVE_CAPTURE:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      toggle_piece(b.all_white_piece, b.white_piece, x, t);
      b.white_name_from_coord[t] = static_cast<uint8_t>(x);
      break;
    case MOVE_CASTLING_Q:
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_D8, SQ_A8);
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      break;
    case MOVE_CASTLING_K:
      shift_rook(b.all_black_piece, b.black_piece, b.black_name_from_coord, SQ_F8, SQ_H8);
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      break;
    case MOVE_TAKING_PASSAGE:
      shift_piece(b.all_black_piece, b.black_piece, b.black_name_from_coord, p, t, f);
      toggle_piece(b.all_white_piece, b.white_piece, PAWN, t + 8);
      b.white_name_from_coord[t + 8] = PAWN;
      break;
    default: {
      const unsigned np = promotion_piece(k);
      b.black_piece[PAWN] ^= square_bit[f];
      b.black_piece[np] ^= square_bit[t];
      b.all_black_piece ^= square_bit[f] | square_bit[t];
      b.black_name_from_coord[f] = PAWN;
      b.black_name_from_coord[t] = 0;
      if (k >= MOVE_CAPTURE_PROMOTION) {
        toggle_piece(b.all_white_piece, b.white_piece, x, t);
        b.white_name_from_coord[t] = static_cast<uint8_t>(x);
      }
      break;
    }
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
}

