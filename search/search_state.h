// Records the whole search shares: scores, control, key path, principal lines, root result, clock.
#pragma once
#include <cstdint>
#include <ctime>
#include "board/move.h"
#include "board/types.h"
#include "input/input_line.h"

constexpr int32_t MATE_SCORE = 1000000;
constexpr int32_t INFINITE_SCORE = 9999999;

// A mate found ply plies from the root, in white's view as every score: white mates
// (mate_in) or is mated (mated_in). Each ply nearer the root is worth 1000 more.
constexpr int32_t mate_in(uint8_t ply) { return MATE_SCORE - 1000 * ply; }
constexpr int32_t mated_in(uint8_t ply) { return -MATE_SCORE + 1000 * ply; }
// Scores beyond this, either way, are reported as mates.
constexpr int32_t MATE_THRESHOLD = 900000;
static_assert(mate_in(MAX_PLY - 1) > MATE_THRESHOLD, "a mate at any ply below the leaves reads as a mate");

struct Search_State {
  uint16_t poll_count;
  uint8_t stop;
  U64 nodes;
  // The line a regular poll takes (next_input_line, LINE_CAPACITY bytes at least).
  char input_line[65538];
  // Whether nodes may try the null move. The root sets it and nothing clears it: every node
  // of a search may. Tests that call nodes directly set it themselves.
  uint8_t null_move;
  double time_limit;
  // Quiescence calls since the last regular poll, or since the go started: an exploding
  // quiescence search, under which no regular poll comes for hours, must still see
  // "stop", "quit" and the time limit.
  uint32_t quiescence_poll_count;
  // Every move made in the tree, quiescence included; read by the benchmark only.
  U64 moves_made;
  // The node totals of the iteration reports, added up; read by the benchmark only.
  U64 iteration_nodes;
};

static_assert(sizeof(Search_State::input_line) >= LINE_CAPACITY, "a poll's line fits in input_line");

// The white alpha-beta node polls once poll_count has passed this: every 50001 calls.
constexpr uint16_t POLL_INTERVAL = 50000;
// The safety poll comes only after this many quiescence calls without a regular poll: far
// more than ordinary searches make between two regular polls (at most 1680050 over the
// benchmark, 1501157 over deep searches of played-out games at depths 8 and 10, 461781
// over the game test), so it changes nothing the regular polling handles. An explosion
// takes some 2 to 3 seconds for them in either program, 8 in the sanitizer build.
constexpr uint32_t QUIESCENCE_POLL_INTERVAL = 1u << 24;

// The game record: the key of every position of the game, game_keys[0] the position line's own
// and game_keys[game_count] the root's. The position command writes it; the repetition test
// reads it for the plies near the root. The position command fills the entries it does not
// write with their own index, which no real key is in practice, so the test never takes one
// for a position.
constexpr int GAME_KEYS_SIZE = 1000;
extern U64 game_keys[GAME_KEYS_SIZE];
extern uint16_t game_count;

// A node below MAX_PLY writes key_path[ply + 1] for its replies.
constexpr int KEY_PATH_SIZE = MAX_PLY + 1;
// A line ends at a leaf, at most MAX_PLY moves from the root.
constexpr int PV_MOVES = MAX_PLY + 1;
// path[ply] is written below MAX_PLY; a finished line copies its first moves out of it.
constexpr int PATH_SIZE = MAX_PLY + 3;
static_assert(KEY_PATH_SIZE > MAX_PLY, "key_path[ply + 1] of the deepest node is in bounds");
static_assert(PV_MOVES >= MAX_PLY && PATH_SIZE >= PV_MOVES, "a full line fits, and is copied from path");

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
