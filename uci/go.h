// The go command: parameters, the usable-limit test and the limits of its search (the time
// rules themselves are in search/time_policy.h).
#pragma once
#include <cstdint>
#include <string>
#include "board/bitboard.h"

// A fresh record is a go line with no parameters.
struct Go_Limits {
  double wtime = -1;  // seconds; -1 = not given
  double btime = -1;
  double winc = 0;
  double binc = 0;
  uint8_t depth = 255;  // 255 = not given
  double movetime = -1;
  uint8_t infinite = 0;
};

extern Go_Limits go_limits;

void go_command(const std::string& line);
void parse_go(const std::string& line, Go_Limits& limits);
// Ends the program (status 1) when the record carries no usable limit.
void check_go(const Go_Limits& limits);
// The depth limit and the time budget (time_budget must come in as NO_TIME_BUDGET).
void compute_limits(const Go_Limits& limits, const Bitboard& b, uint16_t game_count, uint8_t& depth_limit,
                    double& time_budget);
