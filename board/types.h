// Small names every folder shares: the square set, piece and colour codes, the ply limit.
// The other basic types stand with their owners: the move word and move list in
// board/move.h, the position record in board/bitboard.h, scores and mate helpers in
// search/search_state.h, the table's bound types and NO_SCORE in hash/hash.h.
#pragma once
#include <cstdint>

typedef uint64_t U64;

enum : uint8_t { NO_PIECE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };
enum : uint8_t { BLACK = 0, WHITE = 1 };
constexpr uint8_t other_colour(uint8_t colour) { return colour ^ 1; }

// Nodes this far from the root are leaves. Every ply-indexed array takes its size from
// here and states beside it why that size is enough.
constexpr uint8_t MAX_PLY = 100;
