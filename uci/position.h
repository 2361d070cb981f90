// The position command: sets up a game position and records the key of every position in it.
#pragma once
#include <cstdint>
#include <string>
#include "board/bitboard.h"

constexpr int GAME_KEYS_SIZE = 1000;
extern U64 game_keys[GAME_KEYS_SIZE];
extern uint16_t game_count;

extern const char START_LINE[];

void position_command(const std::string& line);
// Plays one move given as text ("e2e4", promotion letter or 0), or writes
// "WARNING ! moves error" and leaves the position as it was.
void play_move_text(const char move[4], char promotion, Bitboard& b);
