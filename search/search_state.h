// Records the whole search shares: scores, control, key path, principal lines, root result, clock.
#pragma once
#include <cstdint>
#include <ctime>
#include "board/bitboard.h"
#include "board/move.h"

constexpr int32_t MATE_SCORE = 1000000;
constexpr int32_t INFINITE_SCORE = 9999999;

// Nodes this far from the root are leaves: the ply-indexed arrays end here.
constexpr uint8_t MAX_PLY = 100;

struct Search_State {
  uint16_t poll_count;
  uint8_t stop;
  U64 nodes;
  char input_line[65538];
  uint8_t null_move;
  double time_limit;
  // Quiescence calls since the last regular poll, or since the go started: an exploding
  // quiescence search, under which no regular poll comes for hours, must still see
  // "stop", "quit" and the time limit.
  uint32_t quiescence_poll_count;
  // Every move made in the tree, quiescence included; read by the benchmark only.
  U64 moves_made;
};

// The safety poll comes only after this many quiescence calls without a regular poll: far
// more than ordinary searches make between two regular polls (at most 1680050 over the
// benchmark, 1501157 over deep searches of played-out games at depths 8 and 10, 461781
// over the game test), so it changes nothing the regular polling handles. An explosion
// takes some 2 to 3 seconds for them in either program, 8 in the sanitizer build.
constexpr uint32_t QUIESCENCE_POLL_INTERVAL = 1u << 24;

constexpr int KEY_PATH_SIZE = 101;
constexpr int PV_MOVES = 101;
constexpr int PATH_SIZE = 103;

struct PV_Line {
  Move move[PV_MOVES];
  int32_t score_move;
  uint8_t length;
};

struct PV_Table {
  Move path[PATH_SIZE];
  PV_Line best_line;
  int32_t last_score;
  uint8_t last_depth;
};

struct Root_Info {
  U64 nodes;
  uint8_t best_from;
  uint8_t best_to;
  // 1 once a root move of the running iteration has been searched to its end without a stop.
  uint8_t finished;
};

struct Search_Timer {
  clock_t start_clock;
  clock_t end_clock;
};

extern Search_State search_state;
extern U64 key_path[KEY_PATH_SIZE];
extern PV_Table pv_table;
extern Root_Info root_info;
extern Search_Timer search_timer;

// Principal-line operations on pv_table.
void finish_line(uint8_t ply, int32_t score);
void save_line(PV_Line& line);
void put_back_line(const PV_Line& line);

void timer_start();
void timer_stop();
double elapsed_seconds();  // at least 0.01
