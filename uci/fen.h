// FEN reader for "position fen <FEN>" lines.
#pragma once
#include <cstdint>
#include <string>
#include "board/bitboard.h"

// The words that start a FEN line; the FEN follows after one separating character.
constexpr char POSITION_FEN[] = "position fen";
constexpr uint8_t FEN_START = std::char_traits<char>::length(POSITION_FEN) + 1;

void clear_position(Bitboard& b);
// Never reads past the end of the line; squares off the board are not written.
void read_fen(const std::string& line, Bitboard& b);
