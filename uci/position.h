// The position command: sets up a game position and records the key of every position in it
// (the game record, search/search_state.h).
#pragma once
#include <cstdint>
#include <string>
#include "board/bitboard.h"

extern const char START_LINE[];

void position_command(const std::string& line);
constexpr int NO_PROMOTION_LETTER = -1;
constexpr unsigned MOVE_TEXT_LENGTH = 4;  // "e2e4"; a promotion letter may follow

// Plays one move given as text ("e2e4", and the character after it or NO_PROMOTION_LETTER),
// or writes "WARNING ! moves error" and leaves the position as it was.
void play_move_text(const char move[MOVE_TEXT_LENGTH], int promotion, Bitboard& b);
