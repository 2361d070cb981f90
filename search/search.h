// The searches: root, alpha-beta and quiescence, one function per side to move.
// Every score is from white's point of view; nothing is negated between plies.
#pragma once
#include <cstdint>
#include "board/bitboard.h"
#include "search/search_state.h"

int32_t Quiescence_White(Bitboard& b, int32_t alpha, int32_t beta, uint8_t ply, uint8_t pv);
int32_t Quiescence_Black(Bitboard& b, int32_t alpha, int32_t beta, uint8_t ply, uint8_t pv);

int32_t Alpha_Beta_White(Search_State& state, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth, uint8_t ply,
                         int32_t last_kind, uint8_t pv, uint8_t in_check, uint8_t null_done);
int32_t Alpha_Beta_Black(Search_State& state, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth, uint8_t ply,
                         int32_t last_kind, uint8_t pv, uint8_t in_check, uint8_t null_done);

extern PV_Line PV_best_point;
int32_t Root_White(Root_Info& info, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth);
int32_t Root_Black(Root_Info& info, Bitboard& b, int32_t alpha, int32_t beta, uint8_t depth);
// The first legal move of the side to move in generation order, 0 when there is none.
Move First_Legal_White(Bitboard& b);
Move First_Legal_Black(Bitboard& b);
