// The transposition table: direct-mapped, each slot a move half and a score half.
#pragma once
#include <cstddef>
#include <cstdint>
#include "board/types.h"
#include "board/move.h"

constexpr int32_t NO_SCORE = -1000000000;

// Bound type of a stored score, in the side to move's view.
enum Bound : uint8_t {
  BOUND_EXACT = 1,     // a move raised the bound: the score is exact
  BOUND_CUTOFF = 2,    // the true score is at least this good
  BOUND_FAIL_LOW = 3,  // no move raised the bound: the true score is at most this good
};

struct Hash_Entry {
  uint32_t key_move;  // upper 32 bits of the key; 0 = empty
  Move hash_move;
  uint8_t depth_move;
  uint8_t age_move;
  uint32_t key_score;  // 0 = empty
  int32_t hash_score;  // white's point of view
  uint8_t flag_score;  // a Bound
  uint8_t depth_score;
  uint8_t age_score;
};

// Option limits for the table's size in megabytes.
constexpr uint16_t HASH_MIN_MEGABYTES = 1;
constexpr uint16_t HASH_MAX_MEGABYTES = 1024;
constexpr uint16_t HASH_DEFAULT_MEGABYTES = 1;

// The table's searches are numbered 1..LAST_AGE, then 1 again; 0 until the first search of a game.
constexpr uint8_t LAST_AGE = 251;

class Hash {
 public:
  void allocate_hash(uint16_t megabytes);
  void resize_hash(uint16_t megabytes);
  void clear_hash();
  void free_hash();
  // An empty table whose searches are counted from the start.
  void new_game();
  // Before each search: stamps from here on count as the next search's.
  void new_search();

  // Puts the slot's move at the front of the list when the slot holds this key and the
  // move is in the list; otherwise leaves the list as it is.
  void look_hash_move(U64 key, Move_List& list);
  // The slot's move when its move half holds this key.
  bool find_hash_move(U64 key, Move& move);
  // Starts loading the slot of a position about to be searched (a slot may span two lines).
  void prefetch(U64 key) const {
    const char* slot = reinterpret_cast<const char*>(p_hash_moves + (key & index_mask));
    __builtin_prefetch(slot);
    __builtin_prefetch(slot + sizeof(Hash_Entry) - 1);
  }
  int32_t look_hash_score_white(U64 key, uint8_t ply, uint8_t depth, int32_t alpha, int32_t beta);
  int32_t look_hash_score_black(U64 key, uint8_t ply, uint8_t depth, int32_t alpha, int32_t beta);
  void save_best_hash_move(uint8_t index, U64 key, const Move_List& list, int32_t score, uint8_t flag,
                           uint8_t ply, uint8_t depth);

  // Read-only views for the tests: the entry array (null without a table), its length, the age.
  const Hash_Entry* entries() const { return p_hash_moves; }
  U64 entry_count() const { return p_hash_moves == NULL ? 0 : index_mask + 1; }
  uint8_t current_age() const { return age; }

 private:
  // The key's slot; without a table writes `missing_table` and ends the program.
  Hash_Entry& slot_of(U64 key, const char* missing_table);
  void save_best_hash_score(U64 key, int32_t score, uint8_t flag, uint8_t draft, Hash_Entry& slot);
  void save_hash_move(uint8_t index, uint32_t check, const Move_List& list, uint8_t draft, Hash_Entry& slot);
  void save_hash_score(uint32_t check, int32_t score, uint8_t flag, uint8_t draft, Hash_Entry& slot);

  U64 index_mask = 0;
  Hash_Entry* p_hash_moves = NULL;
  uint8_t age = 0;
};

// Entry count for a requested size, after clamping to 1..1024 megabytes.
uint32_t hash_entry_count(uint16_t megabytes);

extern Hash hash_table;

// The one way out besides the end of input: writes `line`, frees the table and ends the
// program with status 1 (quit, an unusable go line, the table's fatal errors).
[[noreturn]] void end_program(const char* line);
