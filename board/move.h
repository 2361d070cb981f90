// The packed move word and the fixed-capacity move list every search node owns.
#pragma once
#include <cstdint>

typedef uint32_t Move;

enum : uint8_t {
  MOVE_QUIET = 1,
  MOVE_CAPTURE = 2,
  MOVE_CASTLING_Q = 3,
  MOVE_CASTLING_K = 4,
  MOVE_TAKING_PASSAGE = 5,
  MOVE_PROMOTION = 10,          // + new piece code: 12..15
  MOVE_CAPTURE_PROMOTION = 20,  // + new piece code: 22..25
};

constexpr Move pack_move(unsigned captured, unsigned kind, unsigned from, unsigned to, unsigned piece) {
  return captured | (kind << 6) | (from << 12) | (to << 18) | (piece << 24);
}
constexpr unsigned move_captured(Move m) { return m & 63; }
constexpr unsigned move_kind(Move m) { return (m >> 6) & 63; }
constexpr unsigned move_from(Move m) { return (m >> 12) & 63; }
constexpr unsigned move_to(Move m) { return (m >> 18) & 63; }
constexpr unsigned move_piece(Move m) { return (m >> 24) & 7; }
// piece * 64 + to: index into any [7][64] table by piece code and square.
constexpr unsigned move_piece_to(Move m) { return (m >> 18) & 0x1FF; }
constexpr bool is_promotion_kind(unsigned kind) { return kind >= 12; }
// New piece of a promotion kind (12..15 or 22..25).
constexpr unsigned promotion_piece(unsigned kind) { return kind >= 20 ? kind - 20 : kind - 10; }

constexpr int MOVE_LIST_SIZE = 256;
// The counters are 8 bits wide, so a generator stops once this many moves are written;
// only absurd FEN positions (boards full of queens) ever reach it.
constexpr int MOVE_LIST_LIMIT = 255;

struct Move_List {
  Move moves[MOVE_LIST_SIZE];
  int32_t scores[MOVE_LIST_SIZE];
  uint8_t end_captures;
  uint8_t end_list;
};

// Takes the entry at index from out and puts it at index to (to <= from), shifting the
// entries between up by one place.
inline void move_to_index(Move_List& list, int from, int to) {
  const Move m = list.moves[from];
  const int32_t s = list.scores[from];
  for (int k = from; k > to; --k) {
    list.moves[k] = list.moves[k - 1];
    list.scores[k] = list.scores[k - 1];
  }
  list.moves[to] = m;
  list.scores[to] = s;
}

// Coordinate text, "e2e4" or "e7e8q"; writes a terminated string of at most 5 characters.
// The one writer of moves: every report and tool spells its moves through it.
void move_text(Move m, char out[6]);
