// FEN reader for "position fen <FEN>" lines; the FEN starts at character index 13.
#pragma once
#include <string>
#include "board/bitboard.h"

void clear_position(Bitboard& b);
// Never reads past the end of the line; squares off the board are not written.
void read_fen(const std::string& line, Bitboard& b);
