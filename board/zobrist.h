// Zobrist keys: piece keys drawn from rand() on every "uci", fixed constants for the rest.
#pragma once
#include "board/bitboard.h"
#include "board/make_move.h"
#include "board/move.h"

extern U64 zobrist_keys[2][7][64];  // [colour][piece code][square]

constexpr U64 ZOBRIST_WHITE_MOVE = 0x7C0228DD624EC390ULL;
constexpr U64 ZOBRIST_CASTLING_Q = 0x12A8F886AF9418C2ULL;
constexpr U64 ZOBRIST_CASTLING_K = 0xB3598055CE64A656ULL;
constexpr U64 ZOBRIST_CASTLING_q = 0xD4490AD346F14431ULL;
constexpr U64 ZOBRIST_CASTLING_k = 0x1877B67E57A764D5ULL;
constexpr U64 ZOBRIST_TAKING_PASSAGE = 0x6BE8C34538F83F11ULL;

// The en-passant term: the constant with both coordinates XORed into its low byte.
inline U64 taking_passage_term(uint8_t x, uint8_t y) { return ZOBRIST_TAKING_PASSAGE ^ x ^ y; }

void init_zobrist_keys();
// Full key from the record, stored in hash_key.
void compute_hash_key(Bitboard& b);
// After make_move_* of `move` by `colour`, with the undo record that make filled.
void update_hash_key(Bitboard& b, uint8_t colour, Move move, const Undo& undo);
