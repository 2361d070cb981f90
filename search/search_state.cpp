/*
 * Holds the records the whole search shares and moves principal lines between them. A leaf copies
 * the path walked so far into the table's best line, a node saves that line before its next child
 * can overwrite it, and puts it back after its last move.
 */
#include "search/search_state.h"

#include <cstring>

Search_State search_state;
U64 game_keys[GAME_KEYS_SIZE];
uint16_t game_count;
U64 key_path[KEY_PATH_SIZE];
PV_Table pv_table;
Root_Info root_info;
Search_Timer search_timer;

// Copies path[0] to path[ply - 1], so a king capture found at ply 3 keeps three moves and leaves
// the capture itself out.
void finish_line(uint8_t ply, int32_t score) {
  std::memcpy(pv_table.best_line.move, pv_table.path, ply * sizeof(Move));
  pv_table.best_line.score_move = score;
  pv_table.best_line.length = ply;
}

void save_line(PV_Line& line) {
  const PV_Line& best = pv_table.best_line;
  std::memcpy(line.move, best.move, best.length * sizeof(Move));
  line.score_move = best.score_move;
  line.length = best.length;
}

void put_back_line(const PV_Line& line) {
  PV_Line& best = pv_table.best_line;
  std::memcpy(best.move, line.move, line.length * sizeof(Move));
  best.score_move = line.score_move;
  best.length = line.length;
}

void timer_start() { search_timer.start_clock = std::clock(); }

void timer_stop() { search_timer.end_clock = std::clock(); }

double elapsed_seconds() {
  double seconds = static_cast<double>(search_timer.end_clock - search_timer.start_clock) / CLOCKS_PER_SEC;
  return seconds < 0.01 ? 0.01 : seconds;
}
