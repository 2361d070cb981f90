// Constant tables of positional_value, indexed by square (a1 = 0 ... h8 = 63). The knight and
// bishop tables are in board/minor_squares.h: make and unmake keep their sums in the record.
#pragma once
#include <cstdint>
#include "board/minor_squares.h"
#include "board/square_tables.h"
#include "board/tables.h"
#include "board/types.h"

inline constexpr Square_Table white_king_end = from_grid(Square_Table{
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 1, 2, 2, 2, 2, 1, 0,
    0, 1, 2, 3, 3, 2, 1, 0,
    0, 1, 2, 3, 3, 2, 1, 0,
    0, 1, 2, 2, 2, 2, 1, 0,
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
});
inline constexpr Square_Table black_king_end = mirror_for_black(white_king_end);

inline constexpr Square_Table white_king_middle = from_grid(Square_Table{
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -15, -15, -15, -10, -10, -10, -15, -15,
     20,  30,  20,   0,   0,   0,  30,  20,
});
inline constexpr Square_Table black_king_middle = mirror_for_black(white_king_middle);

// Pawns once the opponent is down to 1800 material or less.
inline constexpr Square_Table white_pawn_end = from_grid(Square_Table{
     0,  0,  0,  0,  0,  0,  0,  0,
    15, 15, 15, 15, 15, 15, 15, 15,
    13, 13, 13, 13, 13, 13, 13, 13,
    12, 12, 12, 12, 12, 12, 12, 12,
    11, 11, 11, 11, 11, 11, 11, 11,
    10, 10, 10, 10, 10, 10, 10, 10,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});
inline constexpr Square_Table black_pawn_end = mirror_for_black(white_pawn_end);

// Own king on a1, b1 or c1: keep the queen-side pawns home, push the centre and king side.
inline constexpr Square_Table white_pawn_qside = from_grid(Square_Table{
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0, 19, 19, 5, 5, 5,
    0, 0, 0, 18, 18, 4, 4, 4,
    0, 0, 0, 17, 17, 3, 3, 3,
    0, 0, 0, 16, 16, 2, 2, 2,
    0, 0, 0, 15, 15, 1, 1, 1,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
});
inline constexpr Square_Table black_pawn_qside = mirror_for_black(white_pawn_qside);

// Own king on g1 or h1.
inline constexpr Square_Table white_pawn_kside = from_grid(Square_Table{
    0, 0, 0,  0,  0, 0, 0, 0,
    2, 2, 2, 16, 16, 0, 0, 0,
    2, 2, 2, 16, 16, 0, 0, 0,
    2, 2, 2, 16, 16, 0, 0, 0,
    2, 2, 2, 16, 16, 0, 0, 0,
    1, 1, 1, 15, 15, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
});
inline constexpr Square_Table black_pawn_kside = mirror_for_black(white_pawn_kside);

// Any other own king square.
inline constexpr Square_Table white_pawn_centre = from_grid(Square_Table{
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0, 20, 20, 0, 0, 0,
    0, 0, 0, 15, 15, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
});
inline constexpr Square_Table black_pawn_centre = mirror_for_black(white_pawn_centre);

inline constexpr Square_Table16 white_passed_pawn = from_grid(Square_Table16{
     0,  0,  0,  0,  0,  0,  0,  0,
    50, 50, 50, 50, 50, 50, 50, 50,
    40, 40, 40, 40, 40, 40, 40, 40,
    30, 30, 30, 30, 30, 30, 30, 30,
    25, 25, 25, 25, 25, 25, 25, 25,
    20, 20, 20, 20, 20, 20, 20, 20,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});
inline constexpr Square_Table16 black_passed_pawn = mirror_for_black(white_passed_pawn);

// Squares of the same file strictly above (up) or below (down) the square: the board's
// north and south rays under the names the evaluation reads them by.
inline constexpr const U64 (&file_ray_up)[64] = ray_N;
inline constexpr const U64 (&file_ray_down)[64] = ray_S;
